// The host's window handle on the preview's command line: how the text reads
// as a number, and how that number becomes a native handle.
#include "app/preview_handle.h"
#include "platform/platform.h"

#include <QtTest>

#include <limits>

class TestPreviewHandle : public QObject
{
    Q_OBJECT

private slots:
    void parsing_data();
    void parsing();
    void nativeHandle_data();
    void nativeHandle();
};

void TestPreviewHandle::parsing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("handle");
    QTest::newRow("decimal") << QStringList{"Kalvo", "/p", "4194310"} << 4194310;
    QTest::newRow("largest") << QStringList{"Kalvo", "/p", "2147483647"} << 2147483647;
    // The text must be a whole decimal int: 2147483648 overflows, and hex, trailing letters or
    // empty text are rejected, each reading as 0.
    QTest::newRow("one past the largest") << QStringList{"Kalvo", "/p", "2147483648"} << 0;
    QTest::newRow("negative") << QStringList{"Kalvo", "/p", "-123"} << -123;
    QTest::newRow("smallest") << QStringList{"Kalvo", "/p", "-2147483648"} << std::numeric_limits<int>::min();
    QTest::newRow("hexadecimal") << QStringList{"Kalvo", "/p", "0x1A"} << 0;
    QTest::newRow("digits then letters") << QStringList{"Kalvo", "/p", "12ab"} << 0;
    QTest::newRow("letters") << QStringList{"Kalvo", "/p", "abc"} << 0;
    QTest::newRow("empty") << QStringList{"Kalvo", "/p", ""} << 0;
    // Fewer than three arguments leaves no handle, which also reads as 0, the same result as a
    // failed parse.
    QTest::newRow("missing") << QStringList{"Kalvo", "/p"} << 0;
    QTest::newRow("program name only") << QStringList{"Kalvo"} << 0;
    QTest::newRow("no arguments at all") << QStringList() << 0;
    // Only the argument right after the word is read; 88 and /s are ignored.
    QTest::newRow("more arguments") << QStringList{"Kalvo", "/P", "77", "88", "/s"} << 77;
}

void TestPreviewHandle::parsing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, handle);
    QCOMPARE(previewHandle(arguments), handle);
}

void TestPreviewHandle::nativeHandle_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<quint64>("handle");
    // On 64 bits the value is sign-extended, as Windows widens 32-bit handles;
    // on 32 bits the bits pass unchanged.
    const bool wide = sizeof(platform::WindowHandle) == 8;
    QTest::newRow("0") << 0 << quint64(0);
    QTest::newRow("X window id") << 4194310 << quint64(4194310);
    QTest::newRow("largest") << 2147483647 << quint64(0x7FFFFFFF);
    // Worked: -1 is 0xFFFFFFFF in 32 bits; widening with the sign bit set fills the upper half
    // with ones too.
    QTest::newRow("-1") << -1 << (wide ? quint64(0xFFFFFFFFFFFFFFFF) : quint64(0xFFFFFFFF));
    // INT_MIN's set sign bit likewise turns the upper half into 0xFFFFFFFF on 64 bits.
    QTest::newRow("smallest") << std::numeric_limits<int>::min()
                              << (wide ? quint64(0xFFFFFFFF80000000) : quint64(0x80000000));
}

void TestPreviewHandle::nativeHandle()
{
    QFETCH(int, value);
    QFETCH(quint64, handle);
    // Casting through quint64 lets handles of either width compare as plain bits.
    QCOMPARE(quint64(platform::windowHandleFromInt(value)), handle);
}

// Runs without an application object, since the functions under test need none.
QTEST_APPLESS_MAIN(TestPreviewHandle)
#include "tst_preview_handle.moc"
