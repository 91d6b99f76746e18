// A long run of the saver on a real X server: Delay 0, so frames come as fast
// as the event loop allows, and a window made so small that the logo bounces
// all the time (in the smallest at every step), resized again and again.
// It runs a fixed number of steps, however long a loaded machine takes for
// them (within a generous bound); then the program's resident memory must be
// where it was after warm-up, and a key press must end it with 0 (in the
// sanitizer build, with no report).
//
// The steps are counted from outside, where the program draws the logo (see
// step_counter_preload.cpp); resident memory is sampled from
// /proc/PID/status.
#include "dir_snapshot.h"
#include "kalvo_run.h"
#include "saver_watch.h"
#include "step_counter.h"
#include "xserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

// One screen. (Each step of a saver window ends in a round trip to the X
// server, and a second monitor's window only shares those out: one window on
// Xvfb runs the most steps in a given time.)
const QSize screen(480, 360);

// The sizes the window takes in turn. Against the 480 x 360 screen
// the logo's side is 200 pixels per 360 of the window's height: in 64 x 48 it
// passes 21 places before it bounces, in 16 x 12 five, in 12 x 9 three, in
// 3 x 2 none, so there it bounces and changes colour at every step; across a
// whole screen it passes 159.
const QList<QSize> sizes{QSize(64, 48), QSize(32, 24), QSize(16, 12), QSize(3, 2), QSize(480, 360),
                         QSize(12, 9)};

const quint64 totalSteps = 150000;
// Unloaded, on 8 cores, the plain build runs them in about 40 s and the
// sanitizer build in about 90 s; two cores running the rest of the suite
// beside it take several times that. Only a program that has stopped stepping, or
// nearly, runs out of this.
const int timeLimitMs = 600000;
const int resizeEveryMs = 1500;
const int sampleEveryMs = 250;
// Memory is compared only after this many steps: the allocator, Qt's caches,
// the X connection's buffers (and in the sanitizer build its quarantine of
// freed memory) take a while to reach their working size.
const quint64 warmUpSteps = 60000;
// How much higher the resident memory of the last third of the run may reach
// than that of the first third after warm-up. (Measured: not at all.) In the
// sanitizer build freed memory waits in a quarantine before it is reused,
// which makes the resident size swing by several megabytes; there the
// quarantine is kept at 16 MB instead of 256 and the bound is wider, and
// leaks are LeakSanitizer's to find.
#if defined(__SANITIZE_ADDRESS__)
const qint64 growthBoundKb = 8 * 1024;
const char *const quarantine = "quarantine_size_mb=16";
#else
const qint64 growthBoundKb = 1024;
const char *const quarantine = nullptr;
#endif

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

struct Sample
{
    qint64 ms;
    quint64 steps;
    qint64 rssKb;
};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void longRunHoldsItsMemory();
};

void TestSoak::longRunHoldsItsMemory()
{
    XServer x(screen);
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    KalvoRun run(&x);
    QVERIFY(run.isValid());
    QVERIFY(run.writeIni("[General]\nDelay=0\n"));
    StepCounter counter;
    QVERIFY(counter.isValid());
    counter.attach(run);
    if (quarantine) {
        const QString options = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ASAN_OPTIONS"));
        run.setEnvironment(QStringLiteral("ASAN_OPTIONS"), options + ":verify_asan_link_order=0:" + quarantine);
    }
    const QStringList before = snapshotDirectory(run.directory());

    QVERIFY(run.start({QStringLiteral("/s")}));
    const QStringList windows = visibleWindows(x, run);
    QCOMPARE(windows.size(), 1);
    const QString window = windows.first();

    QList<Sample> samples;
    QElapsedTimer clock;
    clock.start();
    qint64 nextResize = 0;
    int turn = 0;
    while (counter.count() < totalSteps) {
        QVERIFY2(clock.elapsed() < timeLimitMs,
                 qPrintable(QStringLiteral("only %1 steps in %2 s").arg(counter.count()).arg(timeLimitMs / 1000)));
        if (clock.elapsed() >= nextResize) {
            const QSize size = sizes[turn % sizes.size()];
            QCOMPARE(x.run(QStringLiteral("xdotool"),
                           {QStringLiteral("windowsize"), window, QString::number(size.width()),
                            QString::number(size.height())}),
                     0);
            ++turn;
            nextResize += resizeEveryMs;
        }
        QVERIFY2(!run.waitForExit(sampleEveryMs), run.standardError().constData());
        samples << Sample{clock.elapsed(), counter.count(), residentKb(run.pid())};
    }
    const quint64 ran = counter.count();
    const qint64 ms = clock.elapsed();

    // Resident memory after warm-up: the highest of the first third against
    // the highest of the last third.
    QList<Sample> measured;
    for (const Sample &s : samples)
        if (s.steps >= warmUpSteps)
            measured << s;
    QVERIFY2(measured.size() >= 30, qPrintable(QStringLiteral("%1 samples after warm-up").arg(measured.size())));
    const int third = measured.size() / 3;
    qint64 early = 0;
    qint64 late = 0;
    qint64 lowest = measured.first().rssKb;
    for (int i = 0; i < measured.size(); ++i) {
        QVERIFY(measured[i].rssKb > 0);
        lowest = qMin(lowest, measured[i].rssKb);
        if (i < third)
            early = qMax(early, measured[i].rssKb);
        if (i >= measured.size() - third)
            late = qMax(late, measured[i].rssKb);
    }
    qInfo("%llu steps in %lld ms, %d resizes; after %llu steps resident memory %lld to %lld kB, "
          "highest %lld kB in the first third and %lld kB in the last",
          ran, ms, turn, warmUpSteps, lowest,
          std::max_element(measured.begin(), measured.end(),
                           [](const Sample &a, const Sample &b) { return a.rssKb < b.rssKb; })
              ->rssKb,
          early, late);

    QVERIFY2(late - early <= growthBoundKb,
             qPrintable(QStringLiteral("resident memory grew by %1 kB").arg(late - early)));

    QCOMPARE(endWithKeyPress(x, run), 0);
    const QByteArray errors = run.standardError();
    QVERIFY2(sanitizerReport(errors).isEmpty(), errors.constData());
    QCOMPARE(snapshotDirectory(run.directory()), before);
}

QTEST_GUILESS_MAIN(TestSoak)
#include "tst_soak.moc"
