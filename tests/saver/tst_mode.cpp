// The choice of mode from the command line, as one table of argument lists.
#include "app/mode.h"

#include <QtTest>

class TestMode : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void TestMode::choice_data()
{
    // Each row gives the whole argument list, program name first.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    const int saver = int(Mode::Saver);
    const int preview = int(Mode::Preview);
    const int config = int(Mode::Configuration);

    // Only an exact "/s" or "/p" as the first argument chooses saver or preview, in either case.
    // Anything else, including no argument at all, chooses configuration.
    QTest::newRow("no argument") << QStringList{"Kalvo"} << config;
    QTest::newRow("/s") << QStringList{"Kalvo", "/s"} << saver;
    QTest::newRow("/S") << QStringList{"Kalvo", "/S"} << saver;
    // Words after the mode word are ignored, even another mode word.
    QTest::newRow("/s and more") << QStringList{"Kalvo", "/s", "extra", "/p"} << saver;
    QTest::newRow("/p with handle") << QStringList{"Kalvo", "/p", "1234"} << preview;
    QTest::newRow("/P with handle") << QStringList{"Kalvo", "/P", "1234"} << preview;
    // "/p" chooses preview even with no handle after it.
    QTest::newRow("/p alone") << QStringList{"Kalvo", "/p"} << preview;
    // A mode letter joined to anything else, a different prefix, or a blank in front does not
    // count as a mode word.
    QTest::newRow("/s:123") << QStringList{"Kalvo", "/s:123"} << config;
    QTest::newRow("/s123") << QStringList{"Kalvo", "/s123"} << config;
    QTest::newRow("-s") << QStringList{"Kalvo", "-s"} << config;
    QTest::newRow("s") << QStringList{"Kalvo", "s"} << config;
    QTest::newRow("/p:123") << QStringList{"Kalvo", "/p:123"} << config;
    QTest::newRow("/p123") << QStringList{"Kalvo", "/p123"} << config;
    QTest::newRow("/c") << QStringList{"Kalvo", "/c"} << config;
    QTest::newRow("/C:1234") << QStringList{"Kalvo", "/C:1234"} << config;
    QTest::newRow("/c 1234") << QStringList{"Kalvo", "/c", "1234"} << config;
    QTest::newRow("empty word") << QStringList{"Kalvo", ""} << config;
    QTest::newRow("/s with blank") << QStringList{"Kalvo", " /s"} << config;
    QTest::newRow("any word") << QStringList{"Kalvo", "hello"} << config;
}

void TestMode::choice()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    // modeWord takes the argument count along with the list. Modes are compared as int because the
    // data column is int.
    QCOMPARE(int(modeFor(modeWord(arguments.size(), arguments))), mode);
}

QTEST_APPLESS_MAIN(TestMode)
#include "tst_mode.moc"
