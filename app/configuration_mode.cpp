#include "app/modes.h"

#include "config/kalvo3f.h"

#include <QApplication>

int runConfigurationMode()
{
    // Modeless and without owner: a window handle that the host passes with
    // its configuration switch is not used.
    Kalvo3F dialog(nullptr);
    dialog.show();
    // The loop ends when the dialog, the only window, closes; the dialog is
    // destroyed on leaving, before the application object.
    return QApplication::exec();
}
