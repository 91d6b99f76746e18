#include "app/mode.h"
#include "app/modes.h"

#include <QApplication>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // A write to an X server that has just gone away raises SIGPIPE, which
    // would kill the program on the spot, depending on whether it was
    // writing at that moment. Ignored, the write fails instead, and the
    // toolkit ends the program as it does for any display it has lost.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Takes its own options ("-style NAME", "-platform NAME"...) out of argv
    // and lowers argc to match, before the mode word is read.
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalvo Qt"));

    const QStringList arguments = QCoreApplication::arguments();
    const QString word = modeWord(argc, arguments);

    switch (modeFor(word)) {
    case Mode::Saver:
        return runSaverMode();
    case Mode::Preview:
        return runPreviewMode(arguments);
    case Mode::Configuration:
        break;
    }
    return runConfigurationMode();
}
