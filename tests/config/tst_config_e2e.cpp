// The configuration dialog on a real X server with real input: it opens for
// every mode word but the saver's and the preview's, under the application's
// name, shows the flags and the about panel over the black preview, and every
// way out ends the program with exit code 0. OK writes Kalvo.ini beside the
// executable, wherever the program was started from, and changes nothing
// else there; every other way out changes nothing at all.
#include "dialog_buttons.h"
#include "dir_snapshot.h"
#include "frame_wait.h"
#include "kalvo_run.h"
#include "step_counter.h"
#include "xserver.h"

#include <QFile>
#include <QThread>
#include <QtTest>

#include <unistd.h>

using namespace kalvotest;

namespace {

// The program's one visible window, once it is there.
QString dialogWindow(const XServer &x, qint64 pid)
{
    for (int i = 0; i < 100; ++i) {
        const QStringList ids = x.visibleWindows(pid);
        if (!ids.isEmpty())
            return ids.first();
        QThread::msleep(100);
    }
    return QString();
}

// Waits until the dialog has been laid out and painted: its window shows the
// black preview.
bool waitForPainted(const XServer &x, const QString &window)
{
    for (int i = 0; i < 200; ++i) {
        const QImage shot = x.screenshot(window.toUInt());
        if (!shot.isNull() && previewIn(shot).width() > shot.width() / 2)
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool isWhite(QRgb p)
{
    return (p & 0xFFFFFF) == 0xFFFFFF;
}

// Strongly coloured, as flags are and the dialog's greys are not.
bool isColoured(QRgb p)
{
    return qMax(qRed(p), qMax(qGreen(p), qBlue(p))) - qMin(qRed(p), qMin(qGreen(p), qBlue(p))) > 80;
}

// A directory's snapshot without the lines that OK may change: the
// directory's own (an entry came and went) and Kalvo.ini's.
QStringList withoutIni(const QStringList &snapshot)
{
    QStringList rest;
    for (const QString &line : snapshot)
        if (!line.startsWith(QLatin1String(". ")) && !line.startsWith(QLatin1String("Kalvo.ini ")))
            rest << line;
    return rest;
}

// The directory's own line: its type and permission bits.
QString directoryKind(const QStringList &snapshot)
{
    for (const QString &line : snapshot)
        if (line.startsWith(QLatin1String(". ")))
            return line.section(QLatin1Char(' '), 0, 2);
    return QString();
}

} // namespace

class TestConfigE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opens_data();
    void opens();
    void showsFlagsAndPanel();
    void waysOut_data();
    void waysOut();
    void readOnlyDirectory();

private:
    // The dialog started and shown, the pointer over it so that it has the
    // keyboard (there is no window manager to give it the focus).
    bool startDialog(KalvoRun &run, const QStringList &arguments, const QByteArray &ini = QByteArray());
    QPoint buttonOnScreen(const std::function<bool(QRgb)> &icon);
    void xdotool(const QStringList &arguments);

    std::unique_ptr<XServer> x;
    QTemporaryDir runtimeDir;
    QString window;
    QRect windowGeometry;
    QSize firstDialogSize;
};

void TestConfigE2E::initTestCase()
{
    // Without one the toolkit prints a notice at start, and these tests check
    // that the program prints nothing.
    QVERIFY(runtimeDir.isValid());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    x.reset(new XServer(QSize(1024, 768)));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
}

void TestConfigE2E::xdotool(const QStringList &arguments)
{
    QCOMPARE(x->run(QStringLiteral("xdotool"), arguments), 0);
}

bool TestConfigE2E::startDialog(KalvoRun &run, const QStringList &arguments, const QByteArray &ini)
{
    if (!run.isValid())
        return false;
    if (!ini.isNull() && !run.writeIni(ini))
        return false;
    if (!run.start(arguments))
        return false;
    window = dialogWindow(*x, run.pid());
    if (window.isEmpty())
        return false;
    windowGeometry = x->windowGeometry(window);
    const QPoint centre = windowGeometry.center();
    // Shown and laid out before anything is sent to it.
    if (!waitForPainted(*x, window))
        return false;
    return x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                              QString::number(centre.y())}) == 0;
}

QPoint TestConfigE2E::buttonOnScreen(const std::function<bool(QRgb)> &icon)
{
    return kalvotest::buttonOnScreen(*x, window, windowGeometry, icon);
}

void TestConfigE2E::opens_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList();
    QTest::newRow("/c:123") << QStringList{"/c:123"};
    QTest::newRow("/C:1234") << QStringList{"/C:1234"};
    QTest::newRow("/c 1234") << QStringList{"/c", "1234"};
    QTest::newRow("any word") << QStringList{"hello"};
}

// The same modeless dialog whatever the word, with or without a host's handle.
void TestConfigE2E::opens()
{
    QFETCH(QStringList, arguments);
    KalvoRun run(x.get());
    QVERIFY(startDialog(run, arguments));
    if (firstDialogSize.isEmpty())
        firstDialogSize = windowGeometry.size();
    QCOMPARE(windowGeometry.size(), firstDialogSize);
    QVERIFY(windowGeometry.width() > 400 && windowGeometry.height() > 300);

    QByteArray state;
    QCOMPARE(x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")}, &state),
             0);
    QVERIFY2(!state.contains("MODAL"), state.constData());
    // A dialog without a title of its own goes by the application's name.
    QByteArray title;
    QCOMPARE(x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_NAME")}, &title),
             0);
    QCOMPARE(title.trimmed(), QByteArray("_NET_WM_NAME(UTF8_STRING) = \"Kalvo Qt\""));

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(run.waitForExit(5000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.files(), QStringList{"Kalvo"});
}

void TestConfigE2E::showsFlagsAndPanel()
{
    KalvoRun run(x.get());
    StepCounter counter;
    QVERIFY(counter.isValid());
    counter.attach(run);
    QVERIFY(run.isValid());
    const int interval = 1000;
    QVERIFY(run.writeIni("[General]\nDelay=" + QByteArray::number(interval) + "\n"));
    QVERIFY(run.start({}));
    // The first frame step shows the logo where it starts, at the centre,
    // under the panel; the program is held there from then on while it is
    // looked at.
    QImage shot;
    const QString held = holdAtStep(run, counter, 1, interval, [&] {
        const QStringList ids = x->visibleWindows(run.pid());
        shot = ids.isEmpty() ? QImage() : x->screenshot(ids.first().toUInt());
        const QRect preview = shot.isNull() ? QRect() : previewIn(shot);
        return !preview.isEmpty() && qRed(shot.pixel(preview.center())) == 255;
    });
    QVERIFY2(held.isEmpty(), qPrintable("the first frame could not be held on the screen: " + held));
    window = dialogWindow(*x, run.pid());
    QVERIFY(!window.isEmpty());
    windowGeometry = x->windowGeometry(window);
    resume(run);
    QCOMPARE(shot.size(), windowGeometry.size());

    const QRect preview = previewIn(shot);
    QVERIFY2(preview.width() > shot.width() * 3 / 4 && preview.height() > shot.height() / 3,
             qPrintable(QStringLiteral("preview %1x%2").arg(preview.width()).arg(preview.height())));

    // Seven flags in a row above the preview, one in each seventh of the width.
    QList<int> columns;
    for (int xx = 0; xx < shot.width(); ++xx) {
        bool coloured = false;
        for (int y = 0; y < preview.top() && !coloured; ++y)
            coloured = isColoured(shot.pixel(xx, y));
        if (coloured)
            columns << xx;
    }
    QList<QPair<int, int>> flags;
    for (int xx : columns) {
        if (!flags.isEmpty() && xx - flags.last().second <= 6)
            flags.last().second = xx;
        else
            flags << qMakePair(xx, xx);
    }
    QCOMPARE(flags.size(), 7);
    for (int n = 0; n < 7; ++n) {
        const int centre = (flags[n].first + flags[n].second) / 2;
        QCOMPARE(centre * 7 / shot.width(), n);
    }

    // White text at the top of the preview (the name) and at its foot (the
    // contact line), and the logo in the middle: red, white or their blends.
    QByteArray info;
    QCOMPARE(x->run(QStringLiteral("xdpyinfo"), {}, &info), 0);
    const int dpi = info.mid(info.indexOf("resolution:") + 11).trimmed().split('x').first().toInt();
    QVERIFY(dpi > 0);
    const int top = dpi / 5;
    const int pitch = dpi / 4;
    const QRect nameBand(preview.left(), preview.top() + top, preview.width(), 2 * pitch);
    const QRect contactBand(preview.left(), preview.bottom() + 1 - top - pitch, preview.width(), pitch);
    int nameWhite = 0;
    int contactWhite = 0;
    for (int y = preview.top(); y <= preview.bottom(); ++y)
        for (int xx = preview.left(); xx <= preview.right(); ++xx) {
            const QRgb p = shot.pixel(xx, y);
            if (nameBand.contains(xx, y))
                nameWhite += isWhite(p);
            else if (contactBand.contains(xx, y))
                contactWhite += isWhite(p);
        }
    QVERIFY2(nameWhite > 100, qPrintable(QString::number(nameWhite)));
    QVERIFY2(contactWhite > 100, qPrintable(QString::number(contactWhite)));
    const QRgb middle = shot.pixel(preview.center());
    QVERIFY2(qRed(middle) == 255 && qGreen(middle) == qBlue(middle),
             qPrintable(QString::number(middle, 16)));

    // The pointer over it gives it the keyboard.
    xdotool({QStringLiteral("mousemove"), QString::number(windowGeometry.center().x()),
             QString::number(windowGeometry.center().y())});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(run.waitForExit(5000));
    QCOMPARE(run.exitCode(), 0);
}

void TestConfigE2E::waysOut_data()
{
    QTest::addColumn<QString>("way");
    // Kalvo.ini before, a null array for none, and after.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("written");
    // Started from another directory, which holds a Kalvo.ini of its own.
    QTest::addColumn<bool>("elsewhere");

    for (const char *way : {"Escape", "click on Cancel", "close request"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, no Kalvo.ini").arg(QLatin1String(way))))
            << QString::fromLatin1(way) << QByteArray() << QByteArray() << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, Kalvo.ini of mixed content").arg(QLatin1String(way))))
            << QString::fromLatin1(way) << mixedIni << mixedIni << false;
    }
    // OK writes the toolkit's own format: the comments, blanks and line ends
    // go, every key stays, Delay among them as stored (the slider shows 250
    // at its end, 100).
    const QByteArray rewritten("[General]\nColour=red\nDelay=250\n\n[Other]\nkey=value\n");
    for (const char *way : {"Enter", "click on OK"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, no Kalvo.ini").arg(QLatin1String(way))))
            << QString::fromLatin1(way) << QByteArray() << QByteArray("[General]\nDelay=20\n") << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, Kalvo.ini of mixed content").arg(QLatin1String(way))))
            << QString::fromLatin1(way) << mixedIni << rewritten << false;
    }
    QTest::newRow("Enter, started from another directory") << "Enter" << mixedIni << rewritten << true;
}

void TestConfigE2E::waysOut()
{
    QFETCH(QString, way);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, written);
    QFETCH(bool, elsewhere);

    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    QVERIFY(addNeighbours(run.directory()));
    QTemporaryDir other;
    QVERIFY(other.isValid());
    if (elsewhere) {
        QVERIFY(writeFile(other.filePath(QStringLiteral("Kalvo.ini")), "[General]\nDelay=7\n"));
        run.setLauncher({QStringLiteral("/usr/bin/env"), QStringLiteral("--chdir=") + other.path()});
    }
    if (!stored.isNull())
        QVERIFY(run.writeIni(stored));
    const QStringList otherBefore = snapshotDirectory(other.path());
    const QStringList before = snapshotDirectory(run.directory());
    QVERIFY(startDialog(run, {}));

    if (way == QLatin1String("Escape")) {
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    } else if (way == QLatin1String("Enter")) {
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    } else if (way.startsWith(QLatin1String("click"))) {
        const QPoint button = buttonOnScreen(way.endsWith(QLatin1String("OK")) ? isOkIcon : isCancelIcon);
        QVERIFY(!button.isNull());
        xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y())});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    } else {
        // What a window manager sends when its close button is pressed.
        const QString script = QStringLiteral(
            "import sys\n"
            "from Xlib import display, X, protocol\n"
            "d = display.Display()\n"
            "w = d.create_resource_object('window', int(sys.argv[1]))\n"
            "protocols = d.intern_atom('WM_PROTOCOLS')\n"
            "delete = d.intern_atom('WM_DELETE_WINDOW')\n"
            "w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,\n"
            "             data=(32, [delete, X.CurrentTime, 0, 0, 0])), event_mask=0)\n"
            "d.flush()\n");
        QCOMPARE(x->run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, window}), 0);
    }
    QVERIFY2(run.waitForExit(5000), "still running");
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.standardError(), QByteArray());

    QCOMPARE(run.readIni(), written);
    const QStringList after = snapshotDirectory(run.directory());
    if (written == stored) {
        QCOMPARE(after, before);
    } else {
        // OK replaces Kalvo.ini, so the directory itself shows a change (an
        // entry came and went), but every other entry is exactly as it was
        // and nothing is left behind: no lock file, no draft.
        QCOMPARE(withoutIni(after), withoutIni(before));
        QCOMPARE(directoryKind(after), directoryKind(before));
    }
    // The working directory is not where the settings live.
    QCOMPARE(snapshotDirectory(other.path()), otherBefore);
}

// OK in a directory the program cannot write to: the dialog closes, the
// program ends with 0, prints nothing, and the old file is as it was.
void TestConfigE2E::readOnlyDirectory()
{
    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    const QByteArray old = "Delay=250\n[Other]\nkey=value\n";
    QVERIFY(run.writeIni(old));
    QVERIFY(QFile::setPermissions(run.directory(), QFile::ReadOwner | QFile::ExeOwner));
    const QStringList files = run.files();

    // Root writes anywhere; without the capability that lets it, the mode
    // bits hold for root as well.
    QProcess program;
    program.setProcessEnvironment(x->environment());
    program.setWorkingDirectory(run.directory());
    const QString executable = QDir(run.directory()).filePath(QStringLiteral("Kalvo"));
    if (geteuid() == 0)
        program.start(QStringLiteral("setpriv"), {QStringLiteral("--bounding-set"),
                                                  QStringLiteral("-dac_override,-dac_read_search"),
                                                  QStringLiteral("--"), executable});
    else
        program.start(executable, QStringList());
    QVERIFY(program.waitForStarted(5000));

    window = dialogWindow(*x, program.processId());
    QVERIFY(!window.isEmpty());
    const QPoint centre = x->windowGeometry(window).center();
    QVERIFY(waitForPainted(*x, window));
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    QVERIFY(program.waitForFinished(5000));
    QFile::setPermissions(run.directory(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(run.readIni(), old);
    QCOMPARE(run.files(), files);
}

QTEST_GUILESS_MAIN(TestConfigE2E)
#include "tst_config_e2e.moc"
