#include "app/mode.h"
#include "app/modes.h"

#include <QApplication>

int main(int argc, char *argv[])
{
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
