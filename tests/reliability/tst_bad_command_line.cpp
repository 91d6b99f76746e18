// Command lines of every form, handed to the real program byte for byte on a
// real X server: each row ends in the mode that its first argument asks for,
// never in a crash or a hang, and leaves the program's directory as it was.
//
// The mode word is the first argument after the program's name (after Qt has
// taken out its own options), lower-cased; only "/s" and "/p" as a whole
// choose the saver and the preview, everything else configures. The preview
// needs a handle that names a window that can hold it; with any other it ends
// at once.
#include "bad_input_rows.h"
#include "dialog_buttons.h"
#include "dir_snapshot.h"
#include "frame_wait.h"
#include "host_children.h"
#include "host_helper.h"
#include "kalvo_run.h"
#include "lit_pixels.h"
#include "saver_watch.h"
#include "xserver.h"

#include <QTemporaryFile>
#include <QtTest>

using namespace kalvotest;

namespace {

const QSize screen(1024, 768);

QByteArrayList manyArguments(const QByteArray &first, int count)
{
    QByteArrayList list{first};
    for (int i = 1; i < count; ++i)
        list << "a" + QByteArray::number(i);
    return list;
}

} // namespace

class TestBadCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saverForms_data();
    void saverForms();
    void configurationForms_data();
    void configurationForms();
    void previewForms_data();
    void previewForms();
    void badHandles_data();
    void badHandles();

private:
    void addColumns();
    void check();
    void expectSaver(KalvoRun &run);
    void expectConfiguration(KalvoRun &run);
    void expectPreview(KalvoRun &run, quint32 host);
    void expectNothing(KalvoRun &run, quint32 host);
    // The root window's id.
    quint32 rootWindow();
    // The server with two screens and the host helper on it, started by the
    // first row that needs them.
    bool startTwoScreens();

    std::unique_ptr<XServer> oneScreen;
    std::unique_ptr<HostHelper> oneScreenHelper;
    std::unique_ptr<XServer> twoScreens;
    std::unique_ptr<HostHelper> twoScreensHelper;
    // The server and the helper of the row that runs.
    XServer *x = nullptr;
    HostHelper *helper = nullptr;
    QTemporaryDir runtimeDir;
};

void TestBadCommandLine::initTestCase()
{
    // Without a runtime directory the toolkit prints a notice at start, and
    // the preview's rows check that the program prints nothing.
    QVERIFY(runtimeDir.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    oneScreen.reset(new XServer(screen));
    QVERIFY2(oneScreen->isRunning(), qPrintable(oneScreen->errorString()));
    oneScreenHelper.reset(new HostHelper(*oneScreen));
    QVERIFY(oneScreenHelper->isRunning());
}

bool TestBadCommandLine::startTwoScreens()
{
    if (!twoScreens) {
        twoScreens.reset(new XServer(XServer::Screens{{screen, QSize(640, 480)}}));
        if (!twoScreens->isRunning())
            return false;
        twoScreensHelper.reset(new HostHelper(*twoScreens));
    }
    return twoScreens->isRunning() && twoScreensHelper->isRunning();
}

quint32 TestBadCommandLine::rootWindow()
{
    QByteArray out;
    if (x->run(QStringLiteral("xwininfo"), {QStringLiteral("-root")}, &out) != 0)
        return 0;
    const int at = out.indexOf("Window id: ");
    return at < 0 ? 0 : out.mid(at + 11).split(' ').first().toUInt(nullptr, 16);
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

void TestBadCommandLine::previewForms_data()
{
    addColumns();
    for (const CommandLineRow &row : previewFormRows())
        QTest::newRow(row.name) << row.arguments << row.expect;
}

void TestBadCommandLine::previewForms()
{
    check();
}

void TestBadCommandLine::badHandles_data()
{
    addColumns();
    for (const CommandLineRow &row : badHandleRows())
        QTest::newRow(row.name) << row.arguments << row.expect;
}

void TestBadCommandLine::badHandles()
{
    check();
}

void TestBadCommandLine::check()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(Expect, expect);

    const bool onTwoScreens = arguments.join().contains(otherScreenMark);
    if (onTwoScreens) {
        QVERIFY(startTwoScreens());
        x = twoScreens.get();
        helper = twoScreensHelper.get();
    } else {
        x = oneScreen.get();
        helper = oneScreenHelper.get();
    }

    quint32 host = 0;
    QList<quint32> others;
    if (expect == Expect::Preview || expect == Expect::Nothing) {
        host = helper->createWindow(QRect(300, 200, 152, 112));
        const quint32 gone = helper->createWindow(QRect(600, 200, 152, 112));
        QVERIFY(host != 0 && gone != 0);
        QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(gone)), QStringLiteral("ok"));
        const quint32 root = rootWindow();
        QVERIFY(root != 0);
        const QByteArray all = arguments.join();
        quint32 inputOnly = 0;
        if (all.contains(inputOnlyMark)) {
            inputOnly = helper->command(QStringLiteral("create-input-only 500 400 152 112")).toUInt();
            QVERIFY(inputOnly != 0);
            others << inputOnly;
        }
        quint32 otherScreen = 0;
        if (onTwoScreens) {
            otherScreen = helper->command(QStringLiteral("create-on-screen 1 300 200 152 112")).toUInt();
            QVERIFY(otherScreen != 0);
            others << otherScreen;
        }
        for (QByteArray &a : arguments) {
            a.replace(hostMark, QByteArray::number(host));
            a.replace(goneMark, QByteArray::number(gone));
            a.replace(rootMark, QByteArray::number(root));
            a.replace(inputOnlyMark, QByteArray::number(inputOnly));
            a.replace(otherScreenMark, QByteArray::number(otherScreen));
        }
    }

    KalvoRun run(x);
    QVERIFY(run.isValid());
    QTemporaryFile argumentFile;
    QVERIFY(writeArguments(argumentFile, arguments));
    run.setLauncher({QStringLiteral(KALVO_EXEC_BYTES), argumentFile.fileName()});
    const QStringList before = snapshotDirectory(run.directory());

    // Every window mapped from the start on is counted.
    if (expect == Expect::Nothing)
        QCOMPARE(helper->command(QStringLiteral("watch")), QStringLiteral("ok"));
    QVERIFY(run.start({}));
    switch (expect) {
    case Expect::Saver:
        expectSaver(run);
        break;
    case Expect::Configuration:
        expectConfiguration(run);
        break;
    case Expect::Preview:
        expectPreview(run, host);
        break;
    case Expect::Nothing:
        expectNothing(run, host);
        for (quint32 other : others) {
            // Nothing went into the window that was named either.
            QList<Child> children;
            QVERIFY(childrenOf(*x, other, children));
            QCOMPARE(children.size(), 0);
        }
        break;
    }
    for (quint32 other : others)
        QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(other)), QStringLiteral("ok"));
    if (host != 0 && expect != Expect::Preview)
        QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(host)), QStringLiteral("ok"));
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
    QCOMPARE(x->windowGeometry(windows.first()), QRect(QPoint(0, 0), screen));
    // It animates: the logo, 200 pixels square, is on the screen.
    const QImage shot = screenshotWhen(*x, QRect(QPoint(0, 0), screen),
                                       [](const QImage &image) { return litPixelCount(image) >= 200 * 200; });
    QCOMPARE(litPixelCount(shot), 200 * 200);
    QVERIFY(waitForFocus(*x, windows));
    QCOMPARE(endWithKeyPress(*x, run), 0);
}

void TestBadCommandLine::expectConfiguration(KalvoRun &run)
{
    const QStringList windows = visibleWindows(*x, run, 1, 10000);
    QVERIFY2(run.isRunning(), "ended without showing the dialog");
    QVERIFY2(windows.size() == 1, run.standardError().constData());
    const QRect geometry = x->windowGeometry(windows.first());
    QVERIFY(!geometry.isEmpty());
    QVERIFY(geometry != QRect(QPoint(0, 0), screen));
    // Shown, laid out and painted before the key comes: the black preview
    // shows. The pointer over it gives it the keyboard (there is no window
    // manager to give it the focus).
    const QImage shot = screenshotWhen(*x, geometry, [](const QImage &image) {
        return previewIn(image).width() > image.width() / 2;
    });
    QVERIFY(previewIn(shot).width() > shot.width() / 2);
    QCOMPARE(x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(geometry.center().x()),
                                                QString::number(geometry.center().y())}),
             0);
    QCOMPARE(x->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    QVERIFY2(run.waitForExit(5000), "Escape did not end the dialog");
    QCOMPARE(run.exitCode(), 0);
}

void TestBadCommandLine::expectPreview(KalvoRun &run, quint32 host)
{
    Child preview;
    QVERIFY2(waitForPreview(*x, host, preview), run.standardError().constData());
    QCOMPARE(preview.geometry, QRect(0, 0, 152, 112));
    // The preview's window is the program's one window, and inside the host.
    const QStringList windows = visibleWindows(*x, run);
    QCOMPARE(windows, QStringList{QString::number(preview.id)});
    // It animates: the logo on the black frame, over the host's white.
    const auto drawn = [](const QImage &image) {
        const int lit = litPixelCount(image);
        return lit > 0 && lit < image.width() * image.height() / 2;
    };
    QVERIFY(drawn(screenshotWhen(*x, QRect(preview.origin, preview.geometry.size()), drawn)));
    QVERIFY2(run.isRunning(), "the preview ended on its own");
    QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(host)), QStringLiteral("ok"));
    QVERIFY2(run.waitForExit(5000), "still running 5 s after its host was destroyed");
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.standardError(), QByteArray());
}

void TestBadCommandLine::expectNothing(KalvoRun &run, quint32 host)
{
    QVERIFY2(run.waitForExit(5000), "still running 5 s after start");
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.standardError(), QByteArray());
    // No window of its own came up, and none went into the live host.
    QCOMPARE(helper->command(QStringLiteral("maps")), QStringLiteral("0"));
    QList<Child> children;
    QVERIFY(childrenOf(*x, host, children));
    QCOMPARE(children.size(), 0);
}

QTEST_GUILESS_MAIN(TestBadCommandLine)
#include "tst_bad_command_line.moc"
