#include "app/saver_windows.h"

#include "saver/kalvo1f.h"

#include <QApplication>
#include <QDesktopWidget>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

SaverWindows::SaverWindows()
    : n(QApplication::desktop()->screenCount())
    , windows(new Kalvo1F[n])
{
}

SaverWindows::~SaverWindows() = default;

void SaverWindows::showAll()
{
    for (int i = 0; i < n; ++i) {
        // Without a window manager a window shown full-screen keeps the size
        // it has, so it must be on its screen's geometry first.
        windows[i].setGeometry(QApplication::desktop()->screenGeometry(i));
        windows[i].showFullScreen();
    }
}

QT_WARNING_POP
