// The preview on a real X server, inside host windows that the test owns (the
// test plays the screensaver host): where it lands, what it draws, the input
// that leaves it running and the ways it ends. (Handles that name no host are
// among the bad command lines of the reliability tests.)
#include "frame_wait.h"
#include "host_children.h"
#include "host_helper.h"
#include "kalvo_run.h"
#include "lit_pixels.h"
#include "step_counter.h"
#include "xserver.h"

#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

QString number(quint32 id)
{
    return QString::number(id);
}

// Waits until the preview has painted its frame over the host's white: the
// host's area mostly black.
bool waitForPainted(const XServer &x, const QRect &host)
{
    const QImage shot = screenshotWhen(x, host, [](const QImage &image) {
        return litPixelCount(image) < image.width() * image.height() / 2;
    });
    return !shot.isNull() && litPixelCount(shot) < shot.width() * shot.height() / 2;
}

} // namespace

class TestPreviewE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void placedAndDrawnInHost_data();
    void placedAndDrawnInHost();
    void inputLeavesItRunning_data();
    void inputLeavesItRunning();
    void hostDestroyedEnds_data();
    void hostDestroyedEnds();
    void closeRequestEnds();
    void handleJoinedToWordIsNoPreview_data();
    void handleJoinedToWordIsNoPreview();

private:
    // Destroys the host and expects the preview to end cleanly soon after. (A
    // plain build ends within some 15 ms; the sanitizer build spends a quarter
    // of a second more on its leak check at exit, and a loaded machine several
    // times that, so the bound is wide.)
    void destroyHostAndExpectEnd(KalvoRun &run, quint32 host);

    std::unique_ptr<XServer> x;
    std::unique_ptr<HostHelper> helper;
    QTemporaryDir runtimeDir;
};

void TestPreviewE2E::initTestCase()
{
    // Without a runtime directory the toolkit warns on stderr, and stderr is
    // what these tests watch.
    QVERIFY(runtimeDir.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    x.reset(new XServer(QSize(1920, 1080)));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
    helper.reset(new HostHelper(*x));
    QVERIFY(helper->isRunning());
}

void TestPreviewE2E::destroyHostAndExpectEnd(KalvoRun &run, quint32 host)
{
    QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(host)), QStringLiteral("ok"));
    QVERIFY2(run.waitForExit(5000), "still running 5 s after its host was destroyed");
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.standardError(), QByteArray());
}

void TestPreviewE2E::placedAndDrawnInHost_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QRect>("host");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QRect>("logo");
    // On a 1920 x 1080 screen the logo scales by the smaller of the two
    // ratios and starts at the centre.
    QTest::newRow("/p, 152 x 112") << "/p" << QRect(300, 200, 152, 112) << QStringList() << QRect(69, 49, 15, 15);
    QTest::newRow("/P, 400 x 300, more arguments")
        << "/P" << QRect(1100, 620, 400, 300) << QStringList{"17", "/s"} << QRect(180, 130, 41, 41);
}

void TestPreviewE2E::placedAndDrawnInHost()
{
    QFETCH(QString, word);
    QFETCH(QRect, host);
    QFETCH(QStringList, more);
    QFETCH(QRect, logo);
    const quint32 hostId = helper->createWindow(host);
    QVERIFY(hostId != 0);

    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    StepCounter counter;
    QVERIFY(counter.isValid());
    counter.attach(run);
    const int interval = 1000;
    QVERIFY(run.writeIni("[General]\nDelay=" + QByteArray::number(interval) + "\n"));
    QVERIFY(run.start(QStringList{word, number(hostId)} + more));

    // The first step draws the logo where it starts; the program is held
    // there from then on while it is looked at.
    QImage shot;
    const QString held = holdAtStep(run, counter, 1, interval, [&] {
        shot = x->screenshot().copy(host);
        return !litRect(shot).isEmpty();
    });
    QVERIFY2(held.isEmpty(), qPrintable("the first frame could not be held on the screen: " + held));
    Child preview;
    QVERIFY(waitForPreview(*x, hostId, preview));
    QCOMPARE(preview.geometry, QRect(QPoint(0, 0), host.size()));
    QCOMPARE(preview.origin, host.topLeft());
    resume(run);
    QCOMPARE(shot.size(), host.size());
    QCOMPARE(litRect(shot), logo);
    QCOMPARE(shot.pixel(0, 0) & 0xFFFFFF, 0u);
    QCOMPARE(shot.pixel(logo.topLeft()) & 0xFFFFFF, 0xFF0000u);
    QCOMPARE(shot.pixel(logo.bottomRight()) & 0xFFFFFF, 0xFF0000u);

    destroyHostAndExpectEnd(run, hostId);
}

void TestPreviewE2E::inputLeavesItRunning_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("protocol");
    QTest::newRow("key") << QStringList{"key", "a"} << 0 << QString();
    QTest::newRow("Escape") << QStringList{"key", "Escape"} << 0 << QString();
    QTest::newRow("click") << QStringList{"click", "1"} << 0 << QString();
    QTest::newRow("right click") << QStringList{"click", "3"} << 0 << QString();
    QTest::newRow("double-click") << QStringList{"click", "--repeat", "2", "1"} << 0 << QString();
    QTest::newRow("wheel") << QStringList{"click", "4"} << 0 << QString();
    // More than the saver tolerates.
    QTest::newRow("twenty moves") << QStringList() << 20 << QString();
    // Window-manager messages other than the close request.
    QTest::newRow("WM_TAKE_FOCUS") << QStringList() << 0 << "WM_TAKE_FOCUS";
    QTest::newRow("_NET_WM_PING") << QStringList() << 0 << "_NET_WM_PING";
}

void TestPreviewE2E::inputLeavesItRunning()
{
    QFETCH(QStringList, input);
    QFETCH(int, moves);
    QFETCH(QString, protocol);
    const QRect host(500, 300, 400, 300);
    const quint32 hostId = helper->createWindow(host);
    QVERIFY(hostId != 0);
    // The pointer rests over the host, where clicks and (with the server's
    // default focus) keys go to the window under it.
    QCOMPARE(x->run(QStringLiteral("xdotool"), {"mousemove", "700", "450"}), 0);

    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    QVERIFY(run.start({QStringLiteral("/p"), number(hostId)}));
    Child preview;
    QVERIFY(waitForPreview(*x, hostId, preview));
    QVERIFY(waitForPainted(*x, host));

    if (!input.isEmpty())
        QCOMPARE(x->run(QStringLiteral("xdotool"), input), 0);
    // One call each, so that no move merges with the next.
    for (int i = 0; i < moves; ++i)
        QCOMPARE(x->run(QStringLiteral("xdotool"),
                        {"mousemove", QString::number(520 + 17 * i), QString::number(320 + 11 * i)}),
                 0);
    if (!protocol.isEmpty())
        QCOMPARE(helper->command(QStringLiteral("protocol %1 %2").arg(preview.id).arg(protocol)), QStringLiteral("ok"));

    QVERIFY2(!run.waitForExit(800), "the preview ended on input");
    Child still;
    QVERIFY(waitForPreview(*x, hostId, still, 1000));
    QCOMPARE(still.id, preview.id);
    QCOMPARE(still.geometry, QRect(QPoint(0, 0), host.size()));

    destroyHostAndExpectEnd(run, hostId);
}

void TestPreviewE2E::hostDestroyedEnds_data()
{
    QTest::addColumn<QRect>("host");
    QTest::newRow("152 x 112") << QRect(300, 200, 152, 112);
    QTest::newRow("400 x 300") << QRect(40, 700, 400, 300);
}

// The preview paints every 20 ms, so a destroy easily meets a paint already
// on its way to the server: several runs, each destroying at another moment.
void TestPreviewE2E::hostDestroyedEnds()
{
    QFETCH(QRect, host);
    for (int i = 0; i < 8; ++i) {
        const quint32 hostId = helper->createWindow(host);
        QVERIFY(hostId != 0);
        KalvoRun run(x.get());
        QVERIFY(run.isValid());
        QVERIFY(run.start({QStringLiteral("/p"), number(hostId)}));
        Child preview;
        QVERIFY(waitForPreview(*x, hostId, preview));
        QThread::msleep(static_cast<unsigned long>(50 + 73 * i));
        destroyHostAndExpectEnd(run, hostId);
        if (QTest::currentTestFailed())
            return;
        QList<Child> none;
        QVERIFY(!childrenOf(*x, preview.id, none));
    }
}

void TestPreviewE2E::closeRequestEnds()
{
    const QRect host(700, 400, 152, 112);
    const quint32 hostId = helper->createWindow(host);
    QVERIFY(hostId != 0);
    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    QVERIFY(run.start({QStringLiteral("/p"), number(hostId)}));
    Child preview;
    QVERIFY(waitForPreview(*x, hostId, preview));
    QVERIFY(waitForPainted(*x, host));

    QCOMPARE(helper->command(QStringLiteral("protocol %1 WM_DELETE_WINDOW").arg(preview.id)), QStringLiteral("ok"));
    QVERIFY2(run.waitForExit(5000), "still running 5 s after the close request");
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.standardError(), QByteArray());
    // The host stays, empty.
    QList<Child> children;
    QVERIFY(childrenOf(*x, hostId, children));
    QCOMPARE(children.size(), 0);
    QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(hostId)), QStringLiteral("ok"));
}

void TestPreviewE2E::handleJoinedToWordIsNoPreview_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("/p:ID") << "/p:%1";
    QTest::newRow("/pID") << "/p%1";
    QTest::newRow("/P:ID") << "/P:%1";
}

// These open the configuration dialog: whatever that shows, nothing may go
// into the host.
void TestPreviewE2E::handleJoinedToWordIsNoPreview()
{
    QFETCH(QString, form);
    const quint32 hostId = helper->createWindow(QRect(300, 200, 152, 112));
    QVERIFY(hostId != 0);
    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    QVERIFY(run.start({form.arg(hostId)}));
    QTRY_VERIFY_WITH_TIMEOUT(!x->visibleWindows(run.pid()).isEmpty(), 20000);
    QList<Child> children;
    QVERIFY(childrenOf(*x, hostId, children));
    QCOMPARE(children.size(), 0);
    QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(hostId)), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestPreviewE2E)
#include "tst_preview_e2e.moc"
