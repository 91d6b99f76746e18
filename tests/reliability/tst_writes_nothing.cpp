// The saver and the preview write nothing. A mode that only reads the
// settings, from its start to its end, leaves the executable's directory
// exactly as it was, whatever Kalvo.ini holds and however a rewrite would
// have changed it (comments, blanks, other keys and sections, line ends, a
// file nobody may write), and creates no Kalvo.ini where there was none. Each
// row is one run of the saver, ended by a key press, or of the preview in a
// host window, ended by its host. (The dialog, whose OK alone writes
// Kalvo.ini, is checked the same way with its ways out, in the dialog's
// end-to-end test.)
#include "dir_snapshot.h"
#include "frame_wait.h"
#include "host_children.h"
#include "host_helper.h"
#include "kalvo_run.h"
#include "lit_pixels.h"
#include "saver_watch.h"
#include "xserver.h"

#include <QFile>
#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

const QSize screen(320, 240);
// Room for the preview's host windows.
const QSize wideScreen(1024, 768);

} // namespace

class TestWritesNothing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void directoryUnchanged_data();
    void directoryUnchanged();
    void previewLeavesDirectory_data();
    void previewLeavesDirectory();

private:
    // The larger server and the host helper on it, started by the first test
    // that needs them.
    bool startWideServer();
    // Kalvo.ini (none for a null array) and the neighbours in the run's
    // directory.
    bool prepare(KalvoRun &run, const QByteArray &ini);
    // Ends a run and checks that it ended well: exit code 0, nothing printed.
    void expectCleanEnd(KalvoRun &run, int timeoutMs);

    std::unique_ptr<XServer> x;
    std::unique_ptr<XServer> wide;
    std::unique_ptr<HostHelper> helper;
    QTemporaryDir runtimeDir;
};

void TestWritesNothing::initTestCase()
{
    // Without a runtime directory the toolkit prints a notice at start, and
    // the preview's rows check that the program prints nothing.
    QVERIFY(runtimeDir.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    x.reset(new XServer(screen));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
}

void TestWritesNothing::directoryUnchanged_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The content of Kalvo.ini; a null array for none.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("readOnlyIni");

    const QStringList saver{QStringLiteral("/s")};
    QTest::newRow("saver, no Kalvo.ini") << saver << QByteArray() << false;
    QTest::newRow("saver, Kalvo.ini as a person writes it")
        << saver
        << QByteArray("; Kalvo, the screensaver\n\n[General]\n  Delay = 0   ; as fast as it goes\n\n"
                      "[Other]\nkey=value\n")
        << false;
    QTest::newRow("saver, Windows line ends, no section")
        << saver << QByteArray("Delay=0\r\nColour=red\r\n") << false;
    QTest::newRow("saver, Delay repeated") << saver << QByteArray("[General]\nDelay=7\nDelay=0\n") << false;
    QTest::newRow("saver, read-only Kalvo.ini") << saver << QByteArray("[General]\nDelay=0\n") << true;
    QTest::newRow("saver, upper-case mode, further arguments")
        << QStringList{QStringLiteral("/S"), QStringLiteral("extra")} << QByteArray("[General]\nDelay=0\n")
        << false;
}

void TestWritesNothing::directoryUnchanged()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, ini);
    QFETCH(bool, readOnlyIni);

    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    QVERIFY(addNeighbours(run.directory()));
    if (!ini.isNull()) {
        QVERIFY(run.writeIni(ini));
        if (readOnlyIni)
            QVERIFY(QFile::setPermissions(run.iniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                             | QFileDevice::ReadOther));
    }
    const QStringList before = snapshotDirectory(run.directory());

    QVERIFY(run.start(arguments));
    QCOMPARE(visibleWindows(*x, run).size(), 1);
    // Stepped and painted: the logo is on the screen.
    const QImage shown = screenshotWhen(*x, QRect(QPoint(0, 0), screen),
                                        [](const QImage &shot) { return litPixelCount(shot) > 0; });
    QVERIFY(litPixelCount(shown) > 0);
    QCOMPARE(endWithKeyPress(*x, run), 0);

    const QByteArray errors = run.standardError();
    QVERIFY2(sanitizerReport(errors).isEmpty(), errors.constData());
    QCOMPARE(snapshotDirectory(run.directory()), before);
    QCOMPARE(QFile::exists(run.iniPath()), !ini.isNull());
}

bool TestWritesNothing::startWideServer()
{
    if (!wide) {
        wide.reset(new XServer(wideScreen));
        if (!wide->isRunning())
            return false;
        helper.reset(new HostHelper(*wide));
    }
    return wide->isRunning() && helper->isRunning();
}

bool TestWritesNothing::prepare(KalvoRun &run, const QByteArray &ini)
{
    return run.isValid() && addNeighbours(run.directory()) && (ini.isNull() || run.writeIni(ini));
}

void TestWritesNothing::expectCleanEnd(KalvoRun &run, int timeoutMs)
{
    QVERIFY2(run.waitForExit(timeoutMs), "still running");
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.standardError(), QByteArray());
}

void TestWritesNothing::previewLeavesDirectory_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QByteArray>("ini");
    const struct
    {
        const char *name;
        const char *handle;
        const char *end;
    } runs[] = {
        // "host" a live host window, "gone" one destroyed before the start.
        {"host destroyed", "host", "destroy"},
        {"close request", "host", "WM_DELETE_WINDOW"},
        {"handle 0", "0", ""},
        {"no such window", "gone", ""},
    };
    for (const auto &r : runs) {
        QTest::newRow(qPrintable(QStringLiteral("%1, no Kalvo.ini").arg(QLatin1String(r.name))))
            << r.handle << r.end << QByteArray();
        QTest::newRow(qPrintable(QStringLiteral("%1, Kalvo.ini of mixed content").arg(QLatin1String(r.name))))
            << r.handle << r.end << mixedIni;
    }
}

void TestWritesNothing::previewLeavesDirectory()
{
    QFETCH(QString, handle);
    QFETCH(QString, end);
    QFETCH(QByteArray, ini);
    QVERIFY(startWideServer());

    const QRect hostGeometry(100, 100, 200, 150);
    const quint32 host = helper->createWindow(hostGeometry);
    QVERIFY(host != 0);
    if (handle == QLatin1String("host")) {
        handle = QString::number(host);
    } else if (handle == QLatin1String("gone")) {
        const quint32 gone = helper->createWindow(QRect(400, 100, 200, 150));
        QVERIFY(gone != 0);
        QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(gone)), QStringLiteral("ok"));
        handle = QString::number(gone);
    }

    KalvoRun run(wide.get());
    QVERIFY(prepare(run, ini));
    const QStringList before = snapshotDirectory(run.directory());
    QVERIFY(run.start({QStringLiteral("/p"), handle}));

    if (end.isEmpty()) {
        expectCleanEnd(run, 5000);
    } else {
        Child preview;
        QVERIFY(waitForPreview(*wide, host, preview));
        // Stepped and painted over the host's white: mostly black, with the
        // logo.
        const auto drawn = [](const QImage &shot) {
            const int lit = litPixelCount(shot);
            return lit > 0 && lit < shot.width() * shot.height() / 2;
        };
        QVERIFY(drawn(screenshotWhen(*wide, hostGeometry, drawn)));
        QVERIFY2(run.isRunning(), "the preview ended before it was told to");
        if (end == QLatin1String("destroy")) {
            QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(host)), QStringLiteral("ok"));
        } else {
            QCOMPARE(helper->command(QStringLiteral("protocol %1 %2").arg(preview.id).arg(end)), QStringLiteral("ok"));
        }
        expectCleanEnd(run, 5000);
    }
    if (end != QLatin1String("destroy"))
        QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(host)), QStringLiteral("ok"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(snapshotDirectory(run.directory()), before);
    QCOMPARE(run.readIni(), ini);
}

QTEST_GUILESS_MAIN(TestWritesNothing)
#include "tst_writes_nothing.moc"
