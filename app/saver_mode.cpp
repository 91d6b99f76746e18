/*
 * Runs the saver: a full-screen window on every screen, then the event loop.
 */
#include "app/modes.h"
#include "app/saver_windows.h"

#include <QApplication>

int runSaverMode()
{
    SaverWindows windows;
    windows.showAll();
    return QApplication::exec();
}
