// The saver on a real X server with three monitors of different sizes: one
// window exactly on each, the logo centred at the right size, and the real
// input that ends it (or does not).
#include "frame_wait.h"
#include "kalvo_run.h"
#include "lit_pixels.h"
#include "step_counter.h"
#include "xserver.h"

#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

const QList<QSize> monitors{QSize(1920, 1080), QSize(1280, 1024), QSize(2560, 1440)};
const QList<QPoint> origins{QPoint(0, 0), QPoint(1920, 0), QPoint(3200, 0)};
// The logo is 200 pixels on the primary monitor and scales with the others.
const QList<int> logoSizes{200, 133, 266};

// The ids of the program's visible windows, once there are `count` of them.
QStringList visibleWindows(const XServer &x, qint64 pid, int count)
{
    QStringList ids;
    for (int i = 0; i < 100; ++i) {
        ids = x.visibleWindows(pid);
        if (ids.size() >= count)
            return ids;
        QThread::msleep(100);
    }
    return ids;
}

void xdotool(const XServer &x, const QStringList &arguments)
{
    QCOMPARE(x.run(QStringLiteral("xdotool"), arguments), 0);
}

} // namespace

class TestSaverE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneCentredWindowPerMonitor();
    void inputThatEnds_data();
    void inputThatEnds();
    void twelfthMoveEnds();

private:
    // A saver started and shown on every monitor, the pointer parked first;
    // its windows' ids, once the saver is ready for input.
    QStringList startSaver(KalvoRun &run, const QByteArray &ini = QByteArray());

    std::unique_ptr<XServer> x;
};

void TestSaverE2E::initTestCase()
{
    x.reset(new XServer(monitors));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
}

QStringList TestSaverE2E::startSaver(KalvoRun &run, const QByteArray &ini)
{
    if (!run.isValid())
        return {};
    if (!ini.isNull() && !run.writeIni(ini))
        return {};
    // The pointer rests where it is while the windows appear.
    if (x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")}) != 0)
        return {};
    if (!run.start({QStringLiteral("/s")}))
        return {};
    const QStringList ids = visibleWindows(*x, run.pid(), monitors.size());
    if (ids.size() != monitors.size() || !waitForFocus(*x, ids))
        return {};
    return ids;
}

void TestSaverE2E::oneCentredWindowPerMonitor()
{
    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    StepCounter counter;
    QVERIFY(counter.isValid());
    counter.attach(run);
    // Room for three large first frames to come out on a loaded machine.
    const int interval = 3000;
    QVERIFY(run.writeIni("[General]\nDelay=" + QByteArray::number(interval) + "\n"));
    xdotool(*x, {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")});
    QVERIFY(run.start({QStringLiteral("/s")}));

    // The first step of each window draws the logo where it starts, at the
    // centre; the program is held there from then on while it is looked at.
    QImage shot;
    const QString held = holdAtStep(run, counter, monitors.size(), interval, [&] {
        shot = x->screenshot();
        for (int i = 0; i < monitors.size(); ++i)
            if (litRect(shot, QRect(origins[i], monitors[i])).isEmpty())
                return false;
        return true;
    });
    QVERIFY2(held.isEmpty(), qPrintable("the first frames could not be held on the screen: " + held));

    const QStringList ids = visibleWindows(*x, run.pid(), monitors.size());
    QList<QRect> windows;
    for (const QString &id : ids)
        windows << x->windowGeometry(id);
    std::sort(windows.begin(), windows.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    QCOMPARE(windows.size(), monitors.size());
    for (int i = 0; i < monitors.size(); ++i)
        QCOMPARE(windows[i], QRect(origins[i], monitors[i]));
    resume(run);

    QCOMPARE(shot.size(), QSize(5760, 1440));
    for (int i = 0; i < monitors.size(); ++i) {
        const QRect monitor(origins[i], monitors[i]);
        const int size = logoSizes[i];
        const QRect logo(monitor.x() + monitor.width() / 2 - size / 2, monitor.height() / 2 - size / 2, size, size);
        QCOMPARE(litRect(shot, monitor), logo);
        const QString colours = logoColourFault(shot, logo);
        QVERIFY2(colours.isEmpty(), qPrintable(QStringLiteral("monitor %1: %2").arg(i).arg(colours)));
    }

    QVERIFY(waitForFocus(*x, ids));
    xdotool(*x, {QStringLiteral("key"), QStringLiteral("space")});
    QVERIFY(run.waitForExit(10000));
    QCOMPARE(run.exitCode(), 0);
}

void TestSaverE2E::inputThatEnds_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<bool>("ends");
    QTest::newRow("key") << QStringList{"key", "a"} << true;
    QTest::newRow("click") << QStringList{"click", "1"} << true;
    QTest::newRow("right click") << QStringList{"click", "3"} << true;
    QTest::newRow("double-click") << QStringList{"click", "--repeat", "2", "1"} << true;
    // A key that types nothing ends it as well.
    QTest::newRow("Shift alone") << QStringList{"key", "shift"} << true;
    QTest::newRow("Ctrl alone") << QStringList{"key", "ctrl"} << true;
    QTest::newRow("wheel") << QStringList{"click", "4"} << false;
    QTest::newRow("key release") << QStringList{"keyup", "a"} << false;
}

void TestSaverE2E::inputThatEnds()
{
    QFETCH(QStringList, input);
    QFETCH(bool, ends);
    KalvoRun run(x.get());
    QVERIFY(!startSaver(run).isEmpty());

    xdotool(*x, input);
    if (ends) {
        QVERIFY(run.waitForExit(10000));
        QCOMPARE(run.exitCode(), 0);
        return;
    }
    QVERIFY(!run.waitForExit(1000));
    xdotool(*x, {QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(run.waitForExit(10000));
    QCOMPARE(run.exitCode(), 0);
}

// Each move a call of its own, so that none merges with the next; they wander
// over all three monitors. The toolkit merges moves that queue up while the
// program is busy, as it is until its first frames are out: the saver stands
// still here, so that it has nothing left to do once it is up.
void TestSaverE2E::twelfthMoveEnds()
{
    KalvoRun run(x.get());
    QVERIFY(!startSaver(run, "[General]\nDelay=-1\n").isEmpty());
    QVERIFY(waitForIdle(run));
    for (int i = 1; i <= 11; ++i) {
        xdotool(*x, {QStringLiteral("mousemove"), QString::number(100 + 500 * i), QString::number(200 + 10 * i)});
        QThread::msleep(60);
    }
    QVERIFY2(!run.waitForExit(800), "ended before the twelfth move");
    xdotool(*x, {QStringLiteral("mousemove"), QStringLiteral("50"), QStringLiteral("60")});
    QVERIFY(run.waitForExit(10000));
    QCOMPARE(run.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSaverE2E)
#include "tst_saver_e2e.moc"
