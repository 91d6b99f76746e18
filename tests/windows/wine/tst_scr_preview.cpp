// Kalvo.scr /p under Wine, inside a host window of the test's own Windows
// program (preview_host.exe), handed over by its handle in decimal as the
// screensaver settings dialog hands over its preview area: where the preview
// lands and what it is, read back with Win32 calls; the input that leaves it
// running; the ways it ends; the handles it must refuse, from the reliability
// suite's table. Wine does not draw a window that one process made the child
// of another process's window, so what the preview draws cannot be seen here;
// its place, size, style and ending can.
#include "bad_input_rows.h"
#include "dir_snapshot.h"
#include "kalvo_run.h"
#include "windows_host.h"
#include "wine_session.h"
#include "xserver.h"

#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

// Window styles and system commands, as Windows defines them.
const quint32 wsChild = 0x40000000;
const quint32 wsPopup = 0x80000000;
const quint32 wsVisible = 0x10000000;
const int scClose = 0xF060;
const int scScreensave = 0xF140;

// Windows hands a program a command line of at most 32767 characters.
const int commandLineLimit = 32767;

// Kalvo.scr shows its preview a second or two after it starts under Wine,
// and ends within a fraction of one once its host is gone. Without a host it
// ends as soon as it has read its handle (measured: 0.2 s after the start).
const int startMs = 30000;
const int endMs = 10000;
const int aloneMs = 5000;

} // namespace

class TestScrPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void placedInHost_data();
    void placedInHost();
    void inputLeavesItRunning();
    void systemCommandEnds_data();
    void systemCommandEnds();
    void handleForms_data();
    void handleForms();

private:
    // Starts Kalvo.scr /p with the host's handle and waits for the preview
    // inside it.
    bool startPreview(KalvoRun &run, qint32 host, const QSize &size, WindowsChild &preview);
    void xdotool(const QStringList &arguments);

    std::unique_ptr<XServer> x;
    std::unique_ptr<WineSession> wine;
    std::unique_ptr<WindowsHost> host;
};

void TestScrPreview::initTestCase()
{
    x.reset(new XServer(QSize(1024, 768)));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
    wine.reset(new WineSession(*x));
    QVERIFY2(wine->isReady(), qPrintable(wine->errorString()));
    host.reset(new WindowsHost(*wine));
    QVERIFY(host->isRunning());
}

void TestScrPreview::cleanupTestCase()
{
    host.reset();
    wine.reset();
}

void TestScrPreview::xdotool(const QStringList &arguments)
{
    QCOMPARE(x->run(QStringLiteral("xdotool"), arguments), 0);
}

bool TestScrPreview::startPreview(KalvoRun &run, qint32 window, const QSize &size, WindowsChild &preview)
{
    if (!run.isValid() || window == 0)
        return false;
    wine->prepare(run);
    if (!run.start({QStringLiteral("/p"), QString::number(window)}))
        return false;
    return host->waitForPreview(window, size, preview, startMs);
}

void TestScrPreview::placedInHost_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("152 x 112") << QSize(152, 112);
    QTest::newRow("320 x 240") << QSize(320, 240);
}

// A child of the host at (0, 0), exactly the host's client size: a real child
// window (WS_CHILD, no longer WS_POPUP), shown. The preview does not tell
// Windows that a screensaver runs. Destroying the host ends it with 0, and it
// leaves its directory as it was.
void TestScrPreview::placedInHost()
{
    QFETCH(QSize, size);
    const qint32 window = host->createHost(size);
    QVERIFY(window != 0);
    KalvoRun run(x.get(), kalvoScr());
    const QStringList before = snapshotDirectory(run.directory());
    WindowsChild preview;
    QVERIFY2(startPreview(run, window, size, preview),
             qPrintable(QStringLiteral("child at %1,%2 %3x%4")
                            .arg(preview.geometry.x()).arg(preview.geometry.y())
                            .arg(preview.geometry.width()).arg(preview.geometry.height())));
    QCOMPARE(preview.geometry, QRect(QPoint(0, 0), size));
    QVERIFY2(preview.style & wsChild, qPrintable(QString::number(preview.style, 16)));
    QVERIFY2(!(preview.style & wsPopup), qPrintable(QString::number(preview.style, 16)));
    QVERIFY2(preview.style & wsVisible, qPrintable(QString::number(preview.style, 16)));
    QCOMPARE(wine->screensaverRunning(), 0);
    QVERIFY(run.isRunning());

    QVERIFY(host->destroy(window));
    QVERIFY2(run.waitForExit(endMs), "still running after its host was destroyed");
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(snapshotDirectory(run.directory()), before);
}

// Moves, clicks and keys over the preview: it goes on running, where it was.
// Then the close command ends it.
void TestScrPreview::inputLeavesItRunning()
{
    const QSize size(320, 240);
    QPoint origin;
    const qint32 window = host->createHost(size, &origin);
    QVERIFY(window != 0);
    KalvoRun run(x.get(), kalvoScr());
    WindowsChild preview;
    QVERIFY(startPreview(run, window, size, preview));

    const QPoint centre = origin + QPoint(size.width() / 2, size.height() / 2);
    for (int i = 0; i < 15; ++i) {
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x() - 70 + 10 * i),
                 QString::number(centre.y() - 50 + 7 * i)});
        QThread::msleep(30);
    }
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY2(!run.waitForExit(1500), "the input ended the preview");

    QList<WindowsChild> children;
    QVERIFY(host->children(window, children));
    QCOMPARE(children.size(), 1);
    QCOMPARE(children.first().handle, preview.handle);
    QCOMPARE(children.first().geometry, QRect(QPoint(0, 0), size));

    QVERIFY(host->sysCommand(preview.handle, scClose));
    QVERIFY2(run.waitForExit(endMs), "still running after the close command");
    QCOMPARE(run.exitCode(), 0);
    QVERIFY(host->destroy(window));
}

void TestScrPreview::systemCommandEnds_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("SC_CLOSE") << scClose;
    // Whatever the command: it is not carried out, the preview ends.
    QTest::newRow("SC_SCREENSAVE") << scScreensave;
}

// WM_SYSCOMMAND sent to the preview's window ends the program with 0 while
// its host lives on.
void TestScrPreview::systemCommandEnds()
{
    QFETCH(int, code);
    const QSize size(152, 112);
    const qint32 window = host->createHost(size);
    KalvoRun run(x.get(), kalvoScr());
    WindowsChild preview;
    QVERIFY(startPreview(run, window, size, preview));

    QVERIFY(host->sysCommand(preview.handle, code));
    QVERIFY2(run.waitForExit(endMs), "still running after the system command");
    QCOMPARE(run.exitCode(), 0);
    QList<WindowsChild> children;
    QVERIFY2(host->children(window, children), "the host went away with the preview");
    QCOMPARE(children.size(), 0);
    QVERIFY(host->destroy(window));
}

void TestScrPreview::handleForms_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<Expect>("expect");
    for (const CommandLineRow &row : previewFormRows() + badHandleRows())
        QTest::newRow(row.name) << row.arguments << row.expect;
}

// The reliability suite's handle forms, handed over byte for byte: the forms
// that name the host put the preview there; every other ends the program at
// once with 0 and puts nothing into the host.
void TestScrPreview::handleForms()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(Expect, expect);
    if (arguments.join(' ').size() > commandLineLimit)
        QSKIP("longer than any command line Windows hands a program");
    if (arguments.join(' ').contains(inputOnlyMark) || arguments.join(' ').contains(otherScreenMark))
        QSKIP("a kind of X11 window, which Windows does not have");

    const QSize size(152, 112);
    const qint32 window = host->createHost(size);
    const qint32 gone = host->goneWindow();
    const qint32 desktop = host->desktopWindow();
    QVERIFY(window != 0 && gone != 0 && desktop != 0);
    for (QByteArray &a : arguments) {
        a.replace(hostMark, QByteArray::number(window));
        a.replace(goneMark, QByteArray::number(gone));
        a.replace(rootMark, QByteArray::number(desktop));
    }

    KalvoRun run(x.get(), kalvoScr());
    QVERIFY(run.isValid());
    QTemporaryFile argumentFile;
    QVERIFY(writeArguments(argumentFile, arguments));
    wine->prepareBytes(run, argumentFile.fileName());
    const QStringList before = snapshotDirectory(run.directory());
    QVERIFY(run.start({}));

    if (expect == Expect::Preview) {
        WindowsChild preview;
        QVERIFY(host->waitForPreview(window, size, preview, startMs));
        QCOMPARE(preview.geometry, QRect(QPoint(0, 0), size));
        QVERIFY(run.isRunning());
        QVERIFY(host->destroy(window));
        QVERIFY2(run.waitForExit(endMs), "still running after its host was destroyed");
    } else {
        QVERIFY2(run.waitForExit(aloneMs), "still running without a host");
        QList<WindowsChild> children;
        QVERIFY(host->children(window, children));
        QCOMPARE(children.size(), 0);
        QVERIFY(host->destroy(window));
    }
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(snapshotDirectory(run.directory()), before);
}

QTEST_GUILESS_MAIN(TestScrPreview)
#include "tst_scr_preview.moc"
