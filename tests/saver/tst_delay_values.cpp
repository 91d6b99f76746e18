// The tick interval that an animated widget takes from Kalvo.ini beside the
// executable, for values whose text a user or another program may write in
// many ways: where the key stands, how it is spelt, and numbers at and beyond
// the limits of 32 and 64 bits (the low 32 bits of a 64-bit value count;
// beyond 64 bits, or no number, 0). The settings tests cover the plain
// values and what OK writes back; the reliability tests how the running
// saver ticks.
#include "saver/qtlumo.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest>

#include <limits>

namespace {

QString iniPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Kalvo.ini");
}

// A fixed sequence of bytes of every value, with no "Delay" in it.
QByteArray garbage(int size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = char(state >> 16);
    }
    return bytes;
}

} // namespace

class TestDelayValues : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void interval_data();
    void interval();
};

void TestDelayValues::cleanup()
{
    QFile::remove(iniPath());
}

void TestDelayValues::interval_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("interval");
    auto row = [](const char *name, const QByteArray &content, int interval) {
        QTest::newRow(name) << content << interval;
    };
    // How the key is written.
    row("lower-case key", "[General]\ndelay=-1\n", 0);
    row("blanks around", "[General]\nDelay = -1 \n", -1);
    row("repeated, -1 last", "[General]\nDelay=20\nDelay=-1\n", -1);
    row("repeated, 20 last", "[General]\nDelay=-1\nDelay=20\n", 20);
    // No number.
    row("hexadecimal", "[General]\nDelay=0x14\n", 0);
    row("number and unit", "[General]\nDelay=-1ms\n", 0);
    row("serialised garbage", "[General]\nDelay=@Variant(\\0\\x1\\xff\\xff)\n", 0);
    row("not UTF-8", "[General]\nDelay=\xff\xfe-1\n", 0);
    row("binary garbage", garbage(4096), 0);
    // At and beyond the 32-bit limits: the low 32 bits count.
    row("2^31 - 1", "[General]\nDelay=2147483647\n", 2147483647);
    row("-2^31", "[General]\nDelay=-2147483648\n", std::numeric_limits<int>::min());
    row("2^31 (low bits -2^31)", "[General]\nDelay=2147483648\n", std::numeric_limits<int>::min());
    row("2^32 - 1 (low bits -1)", "[General]\nDelay=4294967295\n", -1);
    row("2^32 (low bits 0)", "[General]\nDelay=4294967296\n", 0);
    row("2^32 + 1000", "[General]\nDelay=4294968296\n", 1000);
    row("-2^32 + 20", "[General]\nDelay=-4294967276\n", 20);
    row("47 digits, value 20", "[General]\nDelay=00000000000000000000000000000000000000000000020\n", 20);
    // At and beyond the 64-bit limits: beyond them, 0.
    row("2^63 - 1 (low bits -1)", "[General]\nDelay=9223372036854775807\n", -1);
    row("-2^63 (low bits 0)", "[General]\nDelay=-9223372036854775808\n", 0);
    row("2^63", "[General]\nDelay=9223372036854775808\n", 0);
    row("-2^63 - 1", "[General]\nDelay=-9223372036854775809\n", 0);
    row("2^64 + 20", "[General]\nDelay=18446744073709551636\n", 0);
    row("100 digits", "[General]\nDelay=" + QByteArray(100, '9') + "\n", 0);
}

void TestDelayValues::interval()
{
    QFETCH(QByteArray, content);
    QFETCH(int, interval);
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();

    // The toolkit refuses to start a timer with a negative interval.
    if (interval < 0)
        QTest::ignoreMessage(QtWarningMsg, "QObject::startTimer: Timers cannot have negative intervals");
    QtLumo widget;
    QCOMPARE(widget.interval(), interval);
}

QTEST_MAIN(TestDelayValues)
#include "tst_delay_values.moc"
