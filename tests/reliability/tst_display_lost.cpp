// The X server goes away while the saver runs: killed outright, or shut down
// in order. The program must end soon after, not spin or hang on a dead
// connection. Qt ends a program whose X connection broke with exit code 1,
// a failure, which is what it should report; nothing crashes on the way out,
// and nothing is written.
#include "dir_snapshot.h"
#include "frame_wait.h"
#include "kalvo_run.h"
#include "saver_watch.h"
#include "xserver.h"

#include <QElapsedTimer>
#include <QtTest>

#include <signal.h>

using namespace kalvotest;

class TestDisplayLost : public QObject
{
    Q_OBJECT

private slots:
    void programEnds_data();
    void programEnds();
};

void TestDisplayLost::programEnds_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("ini");
    const QByteArray none;
    const QByteArray fast = "[General]\nDelay=0\n";
    const QByteArray still = "[General]\nDelay=-1\n";
    QTest::newRow("killed, ticking every 20 ms") << int(SIGKILL) << none;
    QTest::newRow("killed, stepping as fast as it can") << int(SIGKILL) << fast;
    QTest::newRow("killed, standing still") << int(SIGKILL) << still;
    QTest::newRow("shut down, ticking every 20 ms") << int(SIGTERM) << none;
    QTest::newRow("shut down, stepping as fast as it can") << int(SIGTERM) << fast;
    QTest::newRow("shut down, standing still") << int(SIGTERM) << still;
}

void TestDisplayLost::programEnds()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, ini);

    XServer x(QSize(320, 240));
    QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
    KalvoRun run(&x);
    QVERIFY(run.isValid());
    if (!ini.isNull())
        QVERIFY(run.writeIni(ini));
    const QStringList before = snapshotDirectory(run.directory());
    QVERIFY(run.start({QStringLiteral("/s")}));
    const QStringList windows = visibleWindows(x, run);
    QCOMPARE(windows.size(), 1);
    // Up and running: the window has taken the keyboard.
    QVERIFY(waitForFocus(x, windows));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::kill(pid_t(x.pid()), signal), 0);
    QVERIFY2(run.waitForExit(5000), "still running 5 s after the X server went away");
    qInfo("ended %lld ms after the X server went away", clock.elapsed());

    const QByteArray errors = run.standardError();
    QVERIFY2(sanitizerReport(errors).isEmpty(), errors.constData());
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(snapshotDirectory(run.directory()), before);
}

QTEST_GUILESS_MAIN(TestDisplayLost)
#include "tst_display_lost.moc"
