// Kalvo.ini as a user, an editor or another program may leave it, read by the
// saver on a real X server. Each row puts something at the settings path and
// says how the animation must then tick, observed from outside: the frame
// steps the program runs (counted where it draws the logo) and what the
// screen shows. Whatever the row, the program must not crash or hang, must
// end with 0 on a key press, and must leave its directory as it was.
//
// Which value each text of the file gives is the unit tests' to check; here
// are what only the running program shows: each kind of entry at the path
// (some of which could block or never end a read), and how each kind of
// interval ticks. No file, 20 ms; a file with no number, 0, a step whenever
// the event loop is idle; a negative interval stops the timer, so the
// animation never starts.
#include "bad_input_rows.h"
#include "dir_snapshot.h"
#include "kalvo_run.h"
#include "lit_pixels.h"
#include "saver_watch.h"
#include "step_counter.h"
#include "xserver.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

const QSize screen(320, 240);

struct Steps
{
    quint64 count;
    qint64 ms;
    // The most steps that a timer of `interval` ms could run in that time:
    // one at the start, and the rest a period apart at the earliest (a
    // coarse timer may fire up to 5 % early).
    quint64 mostAt(int interval) const { return quint64(double(ms) / (0.95 * interval)) + 1; }
    QString text() const { return QStringLiteral("%1 steps in %2 ms").arg(count).arg(ms); }
};

// The steps run over about `ms` milliseconds.
Steps stepsOver(const StepCounter &counter, int ms)
{
    const quint64 before = counter.count();
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(ms);
    const quint64 after = counter.count();
    return Steps{after - before, clock.elapsed()};
}

} // namespace

class TestBadSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // What stands at the settings path: nothing, a file, something else.
    void entryAtPath_data();
    void entryAtPath();
    // Each kind of interval in a readable file.
    void ticks_data();
    void ticks();

private:
    void addColumns();
    void check();

    std::unique_ptr<XServer> x;
};

void TestBadSettings::initTestCase()
{
    x.reset(new XServer(screen));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
}

void TestBadSettings::addColumns()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Ticks>("ticks");
}

void TestBadSettings::entryAtPath_data()
{
    addColumns();
    for (const SettingsRow &row : entryAtPathRows())
        QTest::newRow(row.name) << row.entry << row.content << row.ticks;
}

void TestBadSettings::entryAtPath()
{
    check();
}

void TestBadSettings::ticks_data()
{
    addColumns();
    for (const SettingsRow &row : tickRows())
        QTest::newRow(row.name) << row.entry << row.content << row.ticks;
}

void TestBadSettings::ticks()
{
    check();
}

void TestBadSettings::check()
{
    QFETCH(Entry, entry);
    QFETCH(QByteArray, content);
    QFETCH(Ticks, ticks);

    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    StepCounter counter;
    QVERIFY(counter.isValid());
    counter.attach(run);
    QVERIFY(putEntry(run, entry, content));
    const QStringList before = snapshotDirectory(run.directory());

    QVERIFY(run.start({QStringLiteral("/s")}));
    const QStringList windows = visibleWindows(*x, run);
    QVERIFY2(windows.size() == 1, run.standardError().constData());
    QCOMPARE(x->windowGeometry(windows.first()), QRect(QPoint(0, 0), screen));

    // What tells the cases apart, with wide margins for a loaded machine:
    // it stands still, it ticks (about once a second, or far more often, but
    // never faster than its timer allows), or it runs flat out, far faster
    // than any 20 ms timer could.
    switch (ticks) {
    case Ticks::Every20ms: {
        const Steps steps = stepsOver(counter, 1500);
        qInfo("%s", qPrintable(steps.text()));
        QVERIFY2(steps.count >= 10 && steps.count <= steps.mostAt(20), qPrintable(steps.text()));
        break;
    }
    case Ticks::OncePerSecond: {
        const Steps steps = stepsOver(counter, 2500);
        qInfo("%s", qPrintable(steps.text()));
        QVERIFY2(steps.count >= 1 && steps.count <= steps.mostAt(1000), qPrintable(steps.text()));
        break;
    }
    case Ticks::AsFastAsPossible: {
        const Steps steps = stepsOver(counter, 1000);
        qInfo("%s", qPrintable(steps.text()));
        QVERIFY2(steps.count >= 2 * steps.mostAt(20), qPrintable(steps.text()));
        break;
    }
    case Ticks::Never: {
        // No step ever runs, so the logo is never drawn: the screen stays
        // black from the start.
        const Steps steps = stepsOver(counter, 1000);
        QVERIFY2(steps.count == 0 && counter.count() == 0, qPrintable(steps.text()));
        QCOMPARE(litPixelCount(x->screenshot(), QRect(QPoint(0, 0), screen)), 0);
        break;
    }
    }
    if (ticks != Ticks::Never) {
        // The logo is on the screen, whole: 200 pixels square, none black.
        QCOMPARE(litPixelCount(x->screenshot(), QRect(QPoint(0, 0), screen)), 200 * 200);
    }

    QCOMPARE(endWithKeyPress(*x, run), 0);
    const QByteArray errors = run.standardError();
    QVERIFY2(sanitizerReport(errors).isEmpty(), errors.constData());
    QCOMPARE(snapshotDirectory(run.directory()), before);
}

QTEST_GUILESS_MAIN(TestBadSettings)
#include "tst_bad_settings.moc"
