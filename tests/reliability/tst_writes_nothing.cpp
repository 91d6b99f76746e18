// The program writes nothing but Kalvo.ini, and that only when the dialog's
// OK saves it. A mode that only reads the settings, from its start to its
// end, leaves the executable's directory exactly as it was, whatever Kalvo.ini
// holds and however a rewrite would have changed it (comments, blanks, other
// keys and sections, line ends, a file nobody may write), and creates no
// Kalvo.ini where there was none. Each row is one run of the saver, ended by
// a key press, of the preview in a host window, or of the dialog left without
// OK; and OK itself changes nothing there but Kalvo.ini.
#include "dialog_buttons.h"
#include "dir_snapshot.h"
#include "host_children.h"
#include "host_helper.h"
#include "kalvo_run.h"
#include "saver_watch.h"
#include "xserver.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

const QSize screen(320, 240);
// Room for the dialog, which is larger than the saver's small screen.
const QSize wideScreen(1024, 768);

// What a person keeps in Kalvo.ini: comments, blanks, other keys and
// sections, Windows line ends. Any rewrite by the toolkit would change it.
const QByteArray mixedIni("; Kalvo, the screensaver\r\n\r\n[General]\r\n  Delay = 250   ; a quarter second\r\n"
                          "Colour=red\r\n\r\n[Other]\r\nkey=value\r\n");

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Other things a user may keep beside the program.
bool addNeighbours(const QString &dir)
{
    return writeFile(dir + QStringLiteral("/notes.txt"), "Kalvo settings: see Kalvo.ini\n")
           && QDir(dir).mkdir(QStringLiteral("old")) && writeFile(dir + QStringLiteral("/old/Kalvo.ini"), "Delay=5\n");
}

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
    void dialogLeavesDirectory_data();
    void dialogLeavesDirectory();
    void okChangesOnlyIni();

private:
    // The larger server and the host helper on it, started by the first test
    // that needs them.
    bool startWideServer();
    // Kalvo.ini (none for a null array) and the neighbours in the run's
    // directory.
    bool prepare(KalvoRun &run, const QByteArray &ini);
    // The dialog started and shown, the pointer over it so that it has the
    // keyboard (there is no window manager to give it the focus); its id, or
    // an empty string.
    QString startDialog(KalvoRun &run, QRect &geometry);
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
    // the preview and dialog rows check that the program prints nothing.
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
    // A good many steps, and frames painted.
    QThread::msleep(1500);
    QVERIFY(litPixels(x->screenshot(), QRect(QPoint(0, 0), screen)) > 0);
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

QString TestWritesNothing::startDialog(KalvoRun &run, QRect &geometry)
{
    if (!run.start({}))
        return QString();
    const QStringList windows = visibleWindows(*wide, run);
    if (windows.size() != 1)
        return QString();
    geometry = wide->windowGeometry(windows.first());
    // Shown and laid out before anything is sent to it.
    QThread::msleep(300);
    const QPoint centre = geometry.center();
    if (wide->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                              QString::number(centre.y())})
        != 0)
        return QString();
    return windows.first();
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

    const quint32 host = helper->createWindow(QRect(100, 100, 200, 150));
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
        expectCleanEnd(run, 1000);
    } else {
        Child preview;
        QVERIFY(waitForPreview(*wide, host, preview));
        // A few steps of the animation, at a quarter second each.
        QThread::msleep(700);
        QVERIFY2(run.isRunning(), "the preview ended before it was told to");
        if (end == QLatin1String("destroy")) {
            QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(host)), QStringLiteral("ok"));
        } else {
            QCOMPARE(helper->command(QStringLiteral("protocol %1 %2").arg(preview.id).arg(end)), QStringLiteral("ok"));
        }
        expectCleanEnd(run, 1000);
    }
    if (end != QLatin1String("destroy"))
        QCOMPARE(helper->command(QStringLiteral("destroy %1").arg(host)), QStringLiteral("ok"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(snapshotDirectory(run.directory()), before);
    QCOMPARE(run.readIni(), ini);
}

void TestWritesNothing::dialogLeavesDirectory_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("ini");
    for (const char *way : {"Escape", "click on Cancel", "close request"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, no Kalvo.ini").arg(QLatin1String(way))))
            << QString::fromLatin1(way) << QByteArray();
        QTest::newRow(qPrintable(QStringLiteral("%1, Kalvo.ini of mixed content").arg(QLatin1String(way))))
            << QString::fromLatin1(way) << mixedIni;
    }
}

void TestWritesNothing::dialogLeavesDirectory()
{
    QFETCH(QString, way);
    QFETCH(QByteArray, ini);
    QVERIFY(startWideServer());

    KalvoRun run(wide.get());
    QVERIFY(prepare(run, ini));
    const QStringList before = snapshotDirectory(run.directory());
    QRect geometry;
    const QString window = startDialog(run, geometry);
    QVERIFY2(!window.isEmpty(), run.standardError().constData());

    if (way == QLatin1String("Escape")) {
        QCOMPARE(wide->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    } else if (way == QLatin1String("click on Cancel")) {
        const QPoint cancel = buttonOnScreen(*wide, window, geometry, isCancelIcon);
        QVERIFY(!cancel.isNull());
        QCOMPARE(wide->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(cancel.x()),
                                                       QString::number(cancel.y())}),
                 0);
        QCOMPARE(wide->run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}), 0);
    } else {
        // What a window manager sends when its close button is pressed.
        QCOMPARE(helper->command(QStringLiteral("protocol %1 WM_DELETE_WINDOW").arg(window)), QStringLiteral("ok"));
    }
    expectCleanEnd(run, 5000);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(snapshotDirectory(run.directory()), before);
    QCOMPARE(run.readIni(), ini);
}

// OK replaces Kalvo.ini, so the directory itself shows a change (an entry
// came and went), but every other entry is exactly as it was and nothing is
// left behind: no lock file, no draft.
void TestWritesNothing::okChangesOnlyIni()
{
    QVERIFY(startWideServer());
    KalvoRun run(wide.get());
    QVERIFY(prepare(run, mixedIni));
    QStringList before = snapshotDirectory(run.directory());
    QRect geometry;
    const QString window = startDialog(run, geometry);
    QVERIFY2(!window.isEmpty(), run.standardError().constData());

    const QPoint ok = buttonOnScreen(*wide, window, geometry, isOkIcon);
    QVERIFY(!ok.isNull());
    QCOMPARE(wide->run(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QString::number(ok.x()), QString::number(ok.y())}),
             0);
    QCOMPARE(wide->run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}), 0);
    expectCleanEnd(run, 5000);
    if (QTest::currentTestFailed())
        return;

    // The toolkit's own format: the comments, blanks and line ends go, every
    // key stays, Delay among them as the dialog showed it.
    QCOMPARE(run.readIni(), QByteArray("[General]\nColour=red\nDelay=250\n\n[Other]\nkey=value\n"));
    QStringList after = snapshotDirectory(run.directory());
    QCOMPARE(after.size(), before.size());
    const auto isIni = [](const QString &line) { return line.startsWith(QLatin1String("Kalvo.ini ")); };
    const auto isDirectory = [](const QString &line) { return line.startsWith(QLatin1String(". ")); };
    for (int i = 0; i < before.size(); ++i) {
        if (isDirectory(before[i])) {
            // Still a directory, with the same permissions.
            QVERIFY(isDirectory(after[i]));
            QCOMPARE(after[i].section(QLatin1Char(' '), 0, 2), before[i].section(QLatin1Char(' '), 0, 2));
        } else if (isIni(before[i])) {
            QVERIFY(isIni(after[i]));
            QVERIFY(after[i] != before[i]);
        } else {
            QCOMPARE(after[i], before[i]);
        }
    }
}

QTEST_GUILESS_MAIN(TestWritesNothing)
#include "tst_writes_nothing.moc"
