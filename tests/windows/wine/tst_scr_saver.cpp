// Kalvo.scr /s under Wine on three monitors of different sizes side by side
// (Xorg's dummy driver): one window exactly on each monitor that Wine
// reports, the logo centred at its size on black, the screensaver-running
// flag as another Windows program reads it, and the real input that ends the
// saver (or does not).
#include "kalvo_run.h"
#include "lit_pixels.h"
#include "saver_watch.h"
#include "wine_session.h"
#include "xserver.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

const QList<QSize> monitors{QSize(1920, 1080), QSize(1280, 1024), QSize(2560, 1440)};
const QList<QPoint> origins{QPoint(0, 0), QPoint(1920, 0), QPoint(3200, 0)};
// The logo is 200 pixels on the primary monitor and scales with the others.
const QList<int> logoSizes{200, 133, 266};

} // namespace

class TestScrSaver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneCentredWindowPerMonitor();
    void inputThatEnds_data();
    void inputThatEnds();
    void mouseMovesEnd();

private:
    // A saver started and shown on every monitor, the pointer parked first.
    bool startSaver(KalvoRun &run, const QByteArray &ini = QByteArray());
    void xdotool(const QStringList &arguments);

    std::unique_ptr<XServer> x;
    std::unique_ptr<WineSession> wine;
};

void TestScrSaver::initTestCase()
{
    x.reset(new XServer(monitors));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
    wine.reset(new WineSession(*x));
    QVERIFY2(wine->isReady(), qPrintable(wine->errorString()));
}

void TestScrSaver::cleanupTestCase()
{
    wine.reset();
}

void TestScrSaver::xdotool(const QStringList &arguments)
{
    QCOMPARE(x->run(QStringLiteral("xdotool"), arguments), 0);
}

bool TestScrSaver::startSaver(KalvoRun &run, const QByteArray &ini)
{
    if (!run.isValid())
        return false;
    if (!ini.isNull() && !run.writeIni(ini))
        return false;
    // The pointer rests where it is while the windows appear.
    if (x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")})
        != 0)
        return false;
    wine->prepare(run);
    if (!run.start({QStringLiteral("/s")}))
        return false;
    return visibleWindows(*x, run, monitors.size(), 30000).size() == monitors.size();
}

// Wine reports the three monitors; the saver covers each with a window of
// its own and draws the logo at its centre, scaled to the monitor. Windows
// hears that a screensaver runs while it does, and no longer once it ended.
void TestScrSaver::oneCentredWindowPerMonitor()
{
    QCOMPARE(wine->screensaverRunning(), 0);
    KalvoRun run(x.get(), kalvoScr());
    // A slow tick keeps the logo at its starting point long enough to look.
    QVERIFY(startSaver(run, "[General]\r\nDelay=4000\r\n"));
    QElapsedTimer shown;
    shown.start();

    QList<QRect> windows;
    for (const QString &id : x->visibleWindows(run.pid()))
        windows << x->windowGeometry(id);
    std::sort(windows.begin(), windows.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    QCOMPARE(windows.size(), monitors.size());
    for (int i = 0; i < monitors.size(); ++i)
        QCOMPARE(windows[i], QRect(origins[i], monitors[i]));
    QCOMPARE(wine->screensaverRunning(), 1);

    // The first step draws the logo where it starts, at the centre, and the
    // next ones move it a few pixels each: look once all three show it.
    QImage shot;
    for (;;) {
        QThread::msleep(200);
        QVERIFY2(shown.elapsed() < 7000, "the logo did not show on every monitor");
        shot = x->screenshot();
        QCOMPARE(shot.size(), QSize(5760, 1440));
        bool all = true;
        for (int i = 0; i < monitors.size(); ++i)
            all = all && !litRect(shot, QRect(origins[i], monitors[i])).isEmpty();
        if (all)
            break;
    }
    QVERIFY(run.isRunning());
    for (int i = 0; i < monitors.size(); ++i) {
        const QRect monitor(origins[i], monitors[i]);
        const int size = logoSizes[i];
        const QRect centred(monitor.x() + monitor.width() / 2 - size / 2, monitor.height() / 2 - size / 2, size,
                            size);
        // At its size, whole; at the centre, or (on a machine so busy that
        // the look came late) a step or two away from it.
        const QRect logo = litRect(shot, monitor);
        QCOMPARE(logo.size(), centred.size());
        QVERIFY2((logo.center() - centred.center()).manhattanLength() <= 16,
                 qPrintable(QStringLiteral("logo at %1,%2 on monitor %3").arg(logo.x()).arg(logo.y()).arg(i)));
        const QString colours = logoColourFault(shot, logo);
        QVERIFY2(colours.isEmpty(), qPrintable(QStringLiteral("monitor %1: %2").arg(i).arg(colours)));
    }

    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    QVERIFY(run.waitForExit(10000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(wine->screensaverRunning(), 0);
}

void TestScrSaver::inputThatEnds_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<bool>("ends");
    QTest::newRow("key") << QStringList{"key", "a"} << true;
    QTest::newRow("click") << QStringList{"click", "1"} << true;
    QTest::newRow("wheel") << QStringList{"click", "4"} << false;
}

void TestScrSaver::inputThatEnds()
{
    QFETCH(QStringList, input);
    QFETCH(bool, ends);
    KalvoRun run(x.get(), kalvoScr());
    QVERIFY(startSaver(run));
    QThread::msleep(300);

    xdotool(input);
    if (ends) {
        QVERIFY2(run.waitForExit(10000), "the input did not end the saver");
        QCOMPARE(run.exitCode(), 0);
        return;
    }
    QVERIFY2(!run.waitForExit(1500), "the input ended the saver");
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(run.waitForExit(10000));
    QCOMPARE(run.exitCode(), 0);
}

// Eleven moves leave the saver running, later ones end it. Each move is an
// xdotool call of its own, 0.4 s after the last; they wander over all three
// monitors. Which move ends it cannot be told exactly here: Windows merges
// the moves that reach a program before it took the last one into one
// message (and messages are what the saver counts), and under Wine some moves
// are lost on the way even so. Measured here: the 12th to the 14th move ended
// it; on Linux, where every move arrives, the twelfth does.
void TestScrSaver::mouseMovesEnd()
{
    KalvoRun run(x.get(), kalvoScr());
    // A slow tick keeps the program free to take each move as it comes.
    QVERIFY(startSaver(run, "[General]\r\nDelay=1000\r\n"));
    QThread::msleep(300);
    for (int i = 1; i <= 11; ++i) {
        xdotool({QStringLiteral("mousemove"), QString::number(100 + 500 * i), QString::number(200 + 10 * i)});
        QThread::msleep(400);
    }
    QVERIFY2(!run.waitForExit(800), "ended before the twelfth move");
    const int last = 16;
    int moves = 11;
    while (moves < last && run.isRunning()) {
        ++moves;
        xdotool({QStringLiteral("mousemove"), QString::number(20 * moves), QStringLiteral("60")});
        QThread::msleep(400);
    }
    QVERIFY2(run.waitForExit(5000), qPrintable(QStringLiteral("%1 moves did not end the saver").arg(last)));
    QCOMPARE(run.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestScrSaver)
#include "tst_scr_saver.moc"
