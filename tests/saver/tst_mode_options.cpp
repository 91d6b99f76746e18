// The application object takes its own options out of the command line before
// the mode word is read, so "-style NAME /s" still runs the saver.
#include "app/mode.h"

#include <QApplication>
#include <QtTest>

namespace {
int remainingArgc = 0;
}

class TestModeOptions : public QObject
{
    Q_OBJECT

private slots:
    void optionsAreTakenOut()
    {
        QCOMPARE(remainingArgc, 3);
        const QStringList arguments = QCoreApplication::arguments();
        QCOMPARE(arguments.mid(1), (QStringList{"/S", "extra"}));
        QCOMPARE(modeWord(remainingArgc, arguments), QStringLiteral("/s"));
        QCOMPARE(modeFor(modeWord(remainingArgc, arguments)), Mode::Saver);
    }
};

int main(int, char *argv[])
{
    char style[] = "-style";
    char fusion[] = "fusion";
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    char word[] = "/S";
    char extra[] = "extra";
    char *args[] = {argv[0], style, fusion, platformOption, offscreen, word, extra, nullptr};
    int argc = 7;
    QApplication application(argc, args);
    remainingArgc = argc;
    TestModeOptions test;
    char *testArgs[] = {argv[0], nullptr};
    return QTest::qExec(&test, 1, testArgs);
}

#include "tst_mode_options.moc"
