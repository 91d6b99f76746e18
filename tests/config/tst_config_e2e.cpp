// The configuration dialog on a real X server with real input: it opens for
// every mode word but the saver's and the preview's, shows the flags and the
// about panel over the black preview, and every way out ends the program
// with exit code 0, OK after writing Kalvo.ini and the others without.
#include "dialog_buttons.h"
#include "kalvo_run.h"
#include "xserver.h"

#include <QDir>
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

bool isWhite(QRgb p)
{
    return (p & 0xFFFFFF) == 0xFFFFFF;
}

// Strongly coloured, as flags are and the dialog's greys are not.
bool isColoured(QRgb p)
{
    return qMax(qRed(p), qMax(qGreen(p), qBlue(p))) - qMin(qRed(p), qMin(qGreen(p), qBlue(p))) > 80;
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
    void okWrites_data();
    void okWrites();
    void otherWaysOutWriteNothing_data();
    void otherWaysOutWriteNothing();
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
    QThread::msleep(300);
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

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(run.waitForExit(5000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.files(), QStringList{"Kalvo"});
}

void TestConfigE2E::showsFlagsAndPanel()
{
    KalvoRun run(x.get());
    // One frame step at 1.5 s, the next at 3 s: between them the frame shows
    // the logo where it starts, at the centre, under the panel.
    QVERIFY(startDialog(run, {}, "[General]\nDelay=1500\n"));
    QThread::msleep(1900);
    const QImage shot = x->screenshot(window.toUInt());
    QVERIFY(run.isRunning());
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

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(run.waitForExit(5000));
    QCOMPARE(run.exitCode(), 0);
}

void TestConfigE2E::okWrites_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("Enter") << "Enter" << QByteArray() << QByteArray("[General]\nDelay=20\n");
    QTest::newRow("click on OK") << "click" << QByteArray() << QByteArray("[General]\nDelay=20\n");
    // Shown at 100 on the slider, written back as stored.
    QTest::newRow("Enter, 250 stored") << "Enter" << QByteArray("Delay=250\n") << QByteArray("[General]\nDelay=250\n");
    QTest::newRow("click on OK, 250 stored")
        << "click" << QByteArray("Delay=250\n") << QByteArray("[General]\nDelay=250\n");
}

void TestConfigE2E::okWrites()
{
    QFETCH(QString, way);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, written);
    KalvoRun run(x.get());
    QVERIFY(startDialog(run, {QStringLiteral("/c")}, stored));

    if (way == "Enter") {
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    } else {
        const QPoint ok = buttonOnScreen(isOkIcon);
        QVERIFY(!ok.isNull());
        xdotool({QStringLiteral("mousemove"), QString::number(ok.x()), QString::number(ok.y())});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }
    QVERIFY(run.waitForExit(5000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readIni(), written);
    QCOMPARE(run.files(), (QStringList{"Kalvo", "Kalvo.ini"}));
    QCOMPARE(run.standardError(), QByteArray());
}

void TestConfigE2E::otherWaysOutWriteNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("Escape") << "Escape" << QByteArray();
    QTest::newRow("click on Cancel") << "Cancel" << QByteArray();
    QTest::newRow("close request") << "close" << QByteArray();
    // A file the toolkit would rewrite differently, so any write would show.
    QTest::newRow("Escape, file kept") << "Escape" << QByteArray("Delay=250\n; mine\n");
    QTest::newRow("click on Cancel, file kept") << "Cancel" << QByteArray("Delay=250\n; mine\n");
    QTest::newRow("close request, file kept") << "close" << QByteArray("Delay=250\n; mine\n");
}

void TestConfigE2E::otherWaysOutWriteNothing()
{
    QFETCH(QString, way);
    QFETCH(QByteArray, stored);
    KalvoRun run(x.get());
    QVERIFY(startDialog(run, {}, stored));

    if (way == "Escape") {
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    } else if (way == "Cancel") {
        const QPoint cancel = buttonOnScreen(isCancelIcon);
        QVERIFY(!cancel.isNull());
        xdotool({QStringLiteral("mousemove"), QString::number(cancel.x()), QString::number(cancel.y())});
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
    QVERIFY(run.waitForExit(5000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readIni(), stored);
    const QStringList files = stored.isNull() ? QStringList{"Kalvo"} : QStringList{"Kalvo", "Kalvo.ini"};
    QCOMPARE(run.files(), files);
    QCOMPARE(run.standardError(), QByteArray());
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
    QThread::msleep(300);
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
