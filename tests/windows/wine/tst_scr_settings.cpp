// Kalvo.ini in the shapes of the reliability suite's table that Windows has
// (nothing, a file, a directory at the settings path), read by Kalvo.scr /s
// under Wine. Observed from outside on the screen: an interval that stops
// the timer leaves the screen black, any other shows the logo whole and
// moving. Whatever the row, the program must end with 0 on a key press and
// leave its directory as it was.
#include "bad_input_rows.h"
#include "dir_snapshot.h"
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

const QSize screen(320, 240);

} // namespace

class TestScrSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void entryAtPath_data();
    void entryAtPath();
    void ticks_data();
    void ticks();

private:
    void addColumns();
    void check();

    std::unique_ptr<XServer> x;
    std::unique_ptr<WineSession> wine;
};

void TestScrSettings::initTestCase()
{
    x.reset(new XServer(screen));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
    wine.reset(new WineSession(*x));
    QVERIFY2(wine->isReady(), qPrintable(wine->errorString()));
}

void TestScrSettings::cleanupTestCase()
{
    wine.reset();
}

void TestScrSettings::addColumns()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Ticks>("ticks");
}

void TestScrSettings::entryAtPath_data()
{
    addColumns();
    // Links, devices, pipes and permissions that root cannot override are
    // Linux's; a 50 MB file is not cheap.
    for (const SettingsRow &row : entryAtPathRows())
        if (row.entry == Entry::None || row.entry == Entry::File || row.entry == Entry::Directory)
            QTest::newRow(row.name) << row.entry << row.content << row.ticks;
}

void TestScrSettings::entryAtPath()
{
    check();
}

void TestScrSettings::ticks_data()
{
    addColumns();
    for (const SettingsRow &row : tickRows())
        QTest::newRow(row.name) << row.entry << row.content << row.ticks;
}

void TestScrSettings::ticks()
{
    check();
}

void TestScrSettings::check()
{
    QFETCH(Entry, entry);
    QFETCH(QByteArray, content);
    QFETCH(Ticks, ticks);

    KalvoRun run(x.get(), kalvoScr());
    QVERIFY(run.isValid());
    QVERIFY(putEntry(run, entry, content));
    const QStringList before = snapshotDirectory(run.directory());
    wine->prepare(run);
    QVERIFY(run.start({QStringLiteral("/s")}));
    const QStringList windows = visibleWindows(*x, run, 1, 30000);
    QCOMPARE(windows.size(), 1);
    QCOMPARE(x->windowGeometry(windows.first()), QRect(QPoint(0, 0), screen));

    if (ticks == Ticks::Never) {
        // No step ever runs, so the logo is never drawn.
        QThread::msleep(2000);
        QCOMPARE(litPixelCount(x->screenshot(), QRect(QPoint(0, 0), screen)), 0);
    } else {
        // The logo, 200 pixels square on this screen, whole; then elsewhere.
        QRect first;
        QDeadlineTimer deadline(10000);
        while (first.isEmpty() && !deadline.hasExpired()) {
            QThread::msleep(100);
            first = litRect(x->screenshot());
        }
        QCOMPARE(first.size(), QSize(200, 200));
        QRect later = first;
        deadline.setRemainingTime(5000);
        while (later == first && !deadline.hasExpired()) {
            QThread::msleep(100);
            later = litRect(x->screenshot());
        }
        QVERIFY2(later != first, "the logo does not move");
    }
    QVERIFY(run.isRunning());

    QCOMPARE(endWithKeyPress(*x, run, 10000), 0);
    QCOMPARE(snapshotDirectory(run.directory()), before);
}

QTEST_GUILESS_MAIN(TestScrSettings)
#include "tst_scr_settings.moc"
