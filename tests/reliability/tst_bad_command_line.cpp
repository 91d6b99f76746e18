// Command lines of every form, handed to the real program byte for byte on a
// real X server: each row ends in the mode that its first argument asks for,
// never in a crash or a hang, and leaves the program's directory as it was.
//
// The mode word is the first argument after the program's name (after Qt has
// taken out its own options), lower-cased; only "/s" and "/p" as a whole
// choose the saver and the preview, everything else configures.
#include "dir_snapshot.h"
#include "kalvo_run.h"
#include "saver_watch.h"
#include "xserver.h"

#include <QDeadlineTimer>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

const QSize screen(1024, 768);

enum class Expect {
    // One full-screen saver window; a key press ends it with 0.
    Saver,
    // No saver window. The configuration dialog, where it is shown, is not
    // full-screen and ends with 0 on Escape.
    Configuration,
};

QByteArray repeated(const QByteArray &start, char fill, int size)
{
    return start + QByteArray(size - start.size(), fill);
}

QByteArrayList manyArguments(const QByteArray &first, int count)
{
    QByteArrayList list{first};
    for (int i = 1; i < count; ++i)
        list << "a" + QByteArray::number(i);
    return list;
}

// The arguments after the program's name, each ended by a NUL byte, for the
// byte-exact launcher.
bool writeArguments(QTemporaryFile &file, const QByteArrayList &arguments)
{
    if (!file.open())
        return false;
    for (const QByteArray &a : arguments)
        if (file.write(a) != a.size() || !file.putChar('\0'))
            return false;
    return file.flush();
}

} // namespace

Q_DECLARE_METATYPE(Expect)

class TestBadCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saverForms_data();
    void saverForms();
    void configurationForms_data();
    void configurationForms();

private:
    void addColumns();
    void check();
    void expectSaver(KalvoRun &run);
    void expectConfiguration(KalvoRun &run);

    std::unique_ptr<XServer> x;
};

void TestBadCommandLine::initTestCase()
{
    x.reset(new XServer(screen));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
}

void TestBadCommandLine::addColumns()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<Expect>("expect");
}

void TestBadCommandLine::saverForms_data()
{
    addColumns();
    auto row = [](const char *name, const QByteArrayList &arguments) {
        QTest::newRow(name) << arguments << Expect::Saver;
    };
    row("/s", {"/s"});
    row("/S", {"/S"});
    row("/s, empty argument after", {"/s", ""});
    row("/s, 100 kB argument after", {"/s", repeated("", 'x', 100 * 1024)});
    row("/s, argument not UTF-8 after", {"/s", "\xff\xfe\xc0\x80"});
    row("/s, 5000 arguments after", manyArguments("/s", 5000));
    row("/s, then /p and a handle", {"/s", "/p", "1234"});
    row("/s, then /c", {"/s", "/c"});
    row("Qt option and its value before /s", {"-style", "fusion", "/s"});
}

void TestBadCommandLine::saverForms()
{
    check();
}

void TestBadCommandLine::configurationForms_data()
{
    addColumns();
    auto row = [](const char *name, const QByteArrayList &arguments) {
        QTest::newRow(name) << arguments << Expect::Configuration;
    };
    row("no argument", {});
    row("empty argument", {""});
    row("empty argument, then /s", {"", "/s"});
    row("/c", {"/c"});
    row("/C", {"/C"});
    row("/c:1234", {"/c:1234"});
    row("/c and a handle", {"/c", "1234"});
    row("/c:", {"/c:"});
    row("/s:1234", {"/s:1234"});
    row("/s1", {"/s1"});
    row("/p:1234", {"/p:1234"});
    row("/p1234", {"/p1234"});
    row("/s with a trailing blank", {"/s "});
    row("/s with a leading blank", {" /s"});
    row("-s", {"-s"});
    row("s", {"s"});
    row("/", {"/"});
    row("//s", {"//s"});
    row("backslash s", {"\\s"});
    row("100 kB word beginning with /s", {repeated("/s", 'x', 100 * 1024)});
    row("100 kB of slashes", {repeated("", '/', 100 * 1024)});
    row("not UTF-8", {"\xff\xfe"});
    row("/s and a byte not UTF-8", {"/s\xff"});
    row("overlong UTF-8 for s", {"/\xc1\xb3"});
    row("fullwidth /s", {"\xef\xbc\x8f\xef\xbd\x93"});
    row("long s", {"/\xc5\xbf"});
    row("5000 arguments, the first a word", manyArguments("hello", 5000));
    row("Qt option taking /s as its value", {"-style", "/s"});
    row("Qt option without its value", {"-style"});
}

void TestBadCommandLine::configurationForms()
{
    check();
}

void TestBadCommandLine::check()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(Expect, expect);

    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    QTemporaryFile argumentFile;
    QVERIFY(writeArguments(argumentFile, arguments));
    run.setLauncher({QStringLiteral(KALVO_EXEC_BYTES), argumentFile.fileName()});
    const QStringList before = snapshotDirectory(run.directory());

    QVERIFY(run.start({}));
    if (expect == Expect::Saver)
        expectSaver(run);
    else
        expectConfiguration(run);
    if (QTest::currentTestFailed())
        return;

    const QByteArray errors = run.standardError();
    QVERIFY2(sanitizerReport(errors).isEmpty(), errors.constData());
    QCOMPARE(snapshotDirectory(run.directory()), before);
}

void TestBadCommandLine::expectSaver(KalvoRun &run)
{
    const QStringList windows = visibleWindows(*x, run);
    QVERIFY2(windows.size() == 1, run.standardError().constData());
    QCOMPARE(windowGeometry(*x, windows.first()), QRect(QPoint(0, 0), screen));
    // It animates: the logo, 200 pixels square, is on the screen.
    QThread::msleep(300);
    QCOMPARE(litPixels(x->screenshot(), QRect(QPoint(0, 0), screen)), 200 * 200);
    QCOMPARE(endWithKeyPress(*x, run), 0);
}

void TestBadCommandLine::expectConfiguration(KalvoRun &run)
{
    const QDeadlineTimer deadline(10000);
    QStringList windows;
    bool ended = false;
    while (!ended && windows.isEmpty() && !deadline.hasExpired()) {
        ended = run.waitForExit(100);
        if (!ended)
            windows = visibleWindows(*x, run, 1, 0);
    }
    if (!ended) {
        QVERIFY2(!windows.isEmpty(), "neither a window nor an end");
        for (const QString &id : windows)
            QVERIFY(windowGeometry(*x, id) != QRect(QPoint(0, 0), screen));
        QCOMPARE(x->run(QStringLiteral("xdotool"),
                        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.first()}),
                 0);
        QCOMPARE(x->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    }
    QVERIFY(run.waitForExit(5000));
    QCOMPARE(run.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestBadCommandLine)
#include "tst_bad_command_line.moc"
