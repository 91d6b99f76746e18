#include "app/modes.h"
#include "app/preview_handle.h"
#include "platform/platform.h"
#include "saver/kalvo2f.h"

#include <QApplication>

int runPreviewMode(const QStringList &arguments)
{
    int iHandle = previewHandle(arguments);
    // A handle that names no window (0 is what every unreadable argument
    // gives) leaves nothing to draw into: the preview would either show as a
    // stray window of its own or run unseen forever. There is nothing to do.
    platform::ClientRect host;
    if (!platform::hostClientRect(platform::windowHandleFromInt(iHandle), host))
        return 0;

    Kalvo2F preview(&iHandle);
    preview.show();
    return QApplication::exec();
}
