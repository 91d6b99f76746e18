// Kalvo.scr's configuration dialog under Wine, with real input: it opens for
// the forms a Windows host uses (no argument, /c, /c:HWND, /c HWND); OK writes
// Delay under [General] in Kalvo.ini beside Kalvo.scr, in Windows's line ends,
// keeping the file's other keys; Cancel and Escape write nothing; and the
// about panel's lines stand where the same program on Linux puts them at the
// same resolution (the fonts' renderers differ, the places must not).
#include "dialog_buttons.h"
#include "kalvo_run.h"
#include "saver_watch.h"
#include "windows_host.h"
#include "wine_session.h"
#include "xserver.h"

#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

const QSize screen(1024, 768);
// In the arguments of the rows, the host's handle in decimal.
const QString hostMark = QStringLiteral("%host");

// One line of text in the about panel, measured on its ink: its first and
// last rows relative to the preview's top edge (or, for the line at the
// preview's foot, its bottom edge), and its middle column relative to the
// preview's middle.
struct PanelLine
{
    int top;
    int bottom;
    double middle;
};

bool isBright(QRgb p)
{
    return qMin(qRed(p), qMin(qGreen(p), qBlue(p))) > 160;
}

bool isLogoRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 120 && qBlue(p) < 120;
}

// The about panel's lines in a screenshot of the dialog: the bands of rows of
// the preview that hold bright ink outside the logo (whose white emblem lies
// within its red square), from the top.
QList<PanelLine> panelLines(const QImage &shot)
{
    const QRect preview = previewIn(shot);
    QRect logo;
    for (int y = preview.top(); y <= preview.bottom(); ++y)
        for (int x = preview.left(); x <= preview.right(); ++x)
            if (isLogoRed(shot.pixel(x, y)))
                logo |= QRect(x, y, 1, 1);
    logo.adjust(-2, -2, 2, 2);

    struct Band
    {
        int top, bottom, left, right;
    };
    QList<Band> bands;
    for (int y = preview.top(); y <= preview.bottom(); ++y) {
        int left = -1;
        int right = -1;
        for (int x = preview.left(); x <= preview.right(); ++x) {
            if (logo.contains(x, y) || !isBright(shot.pixel(x, y)))
                continue;
            if (left < 0)
                left = x;
            right = x;
        }
        if (left < 0)
            continue;
        // A gap of a row or two inside a line (between an i's dot and its
        // stem, say) does not part it.
        if (!bands.isEmpty() && y - bands.last().bottom <= 3) {
            Band &b = bands.last();
            b.bottom = y;
            b.left = qMin(b.left, left);
            b.right = qMax(b.right, right);
        } else {
            bands << Band{y, y, left, right};
        }
    }
    QList<PanelLine> lines;
    const double middle = preview.left() + preview.width() / 2.0;
    for (int i = 0; i < bands.size(); ++i) {
        const Band &b = bands[i];
        const bool foot = i == bands.size() - 1 && i > 0;
        const int origin = foot ? preview.bottom() + 1 : preview.top();
        lines << PanelLine{b.top - origin, b.bottom - origin, (b.left + b.right + 1) / 2.0 - middle};
    }
    return lines;
}

QString describe(const QList<PanelLine> &lines)
{
    QStringList parts;
    for (const PanelLine &l : lines)
        parts << QStringLiteral("%1..%2 @%3").arg(l.top).arg(l.bottom).arg(l.middle);
    return parts.join(QStringLiteral(", "));
}

} // namespace

class TestScrDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opens_data();
    void opens();
    void okWrites_data();
    void okWrites();
    void otherWaysOutWriteNothing_data();
    void otherWaysOutWriteNothing();
    void aboutPanelLines();

private:
    // The dialog started and shown, the pointer over it.
    bool startDialog(KalvoRun &run, const QStringList &arguments, const QByteArray &ini = QByteArray());
    void click(const std::function<bool(QRgb)> &icon);
    void xdotool(const QStringList &arguments);
    // The about panel's lines of a dialog that runs, once they show.
    QList<PanelLine> waitForPanel(KalvoRun &run);

    std::unique_ptr<XServer> x;
    std::unique_ptr<WineSession> wine;
    QString window;
    QRect windowGeometry;
};

void TestScrDialog::initTestCase()
{
    x.reset(new XServer(screen));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
    wine.reset(new WineSession(*x));
    QVERIFY2(wine->isReady(), qPrintable(wine->errorString()));
}

void TestScrDialog::cleanupTestCase()
{
    wine.reset();
}

void TestScrDialog::xdotool(const QStringList &arguments)
{
    QCOMPARE(x->run(QStringLiteral("xdotool"), arguments), 0);
}

bool TestScrDialog::startDialog(KalvoRun &run, const QStringList &arguments, const QByteArray &ini)
{
    if (!run.isValid())
        return false;
    if (!ini.isNull() && !run.writeIni(ini))
        return false;
    if (!run.start(arguments))
        return false;
    const QStringList windows = visibleWindows(*x, run, 1, 30000);
    if (windows.size() != 1)
        return false;
    window = windows.first();
    windowGeometry = x->windowGeometry(window);
    // Shown and laid out before anything is sent to it.
    QThread::msleep(500);
    const QPoint centre = windowGeometry.center();
    return x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                              QString::number(centre.y())})
        == 0;
}

void TestScrDialog::click(const std::function<bool(QRgb)> &icon)
{
    const QPoint at = buttonOnScreen(*x, window, windowGeometry, icon);
    QVERIFY(!at.isNull());
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void TestScrDialog::opens_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList();
    QTest::newRow("/c") << QStringList{"/c"};
    QTest::newRow("/c:HWND") << QStringList{"/c:" + hostMark};
    QTest::newRow("/c HWND") << QStringList{"/c", hostMark};
}

// The same dialog whatever the form, with or without the host's window: not
// full-screen, and Escape ends it with 0, writing nothing.
void TestScrDialog::opens()
{
    QFETCH(QStringList, arguments);
    WindowsHost host(*wine);
    QVERIFY(host.isRunning());
    const qint32 settings = host.createHost(QSize(152, 112));
    QVERIFY(settings != 0);
    arguments.replaceInStrings(hostMark, QString::number(settings));

    KalvoRun run(x.get(), kalvoScr());
    wine->prepare(run);
    QVERIFY(startDialog(run, arguments));
    QVERIFY2(windowGeometry.width() > 300 && windowGeometry.height() > 300
                 && windowGeometry.width() < screen.width() && windowGeometry.height() < screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(windowGeometry.width()).arg(windowGeometry.height())));
    // Not a preview: nothing went into the host's window.
    QList<WindowsChild> children;
    QVERIFY(host.children(settings, children));
    QCOMPARE(children.size(), 0);

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(run.waitForExit(10000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.files(), QStringList{"Kalvo.scr"});
}

void TestScrDialog::okWrites_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("Enter, no file") << "Enter" << QByteArray() << QByteArray("[General]\r\nDelay=20\r\n");
    QTest::newRow("click on OK, no file") << "click" << QByteArray() << QByteArray("[General]\r\nDelay=20\r\n");
    // Shown at 100 on the slider, written back as stored, with the rest.
    const QByteArray other = "Delay=250\n[Other]\nkey=value\n";
    const QByteArray kept = "[General]\r\nDelay=250\r\n\r\n[Other]\r\nkey=value\r\n";
    QTest::newRow("Enter, other keys") << "Enter" << other << kept;
    QTest::newRow("click on OK, other keys") << "click" << other << kept;
}

void TestScrDialog::okWrites()
{
    QFETCH(QString, way);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, written);
    KalvoRun run(x.get(), kalvoScr());
    wine->prepare(run);
    QVERIFY(startDialog(run, {QStringLiteral("/c")}, stored));

    if (way == "Enter")
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    else
        click(isOkIcon);
    QVERIFY(run.waitForExit(10000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readIni(), written);
    QCOMPARE(run.files(), (QStringList{"Kalvo.ini", "Kalvo.scr"}));
}

void TestScrDialog::otherWaysOutWriteNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("Escape") << "Escape" << QByteArray();
    QTest::newRow("click on Cancel") << "Cancel" << QByteArray();
    // A file the toolkit would rewrite differently, so any write would show.
    QTest::newRow("Escape, file kept") << "Escape" << QByteArray("Delay=250\n; mine\n");
    QTest::newRow("click on Cancel, file kept") << "Cancel" << QByteArray("Delay=250\n; mine\n");
}

void TestScrDialog::otherWaysOutWriteNothing()
{
    QFETCH(QString, way);
    QFETCH(QByteArray, stored);
    KalvoRun run(x.get(), kalvoScr());
    wine->prepare(run);
    QVERIFY(startDialog(run, {}, stored));

    if (way == "Escape")
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    else
        click(isCancelIcon);
    QVERIFY(run.waitForExit(10000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readIni(), stored);
    const QStringList files = stored.isNull() ? QStringList{"Kalvo.scr"} : QStringList{"Kalvo.ini", "Kalvo.scr"};
    QCOMPARE(run.files(), files);
}

QList<PanelLine> TestScrDialog::waitForPanel(KalvoRun &run)
{
    // The panel is drawn with every step of the preview, the first a second
    // after the start.
    QList<PanelLine> lines;
    for (int i = 0; i < 50 && run.isRunning(); ++i) {
        QThread::msleep(200);
        lines = panelLines(x->screenshot(window.toUInt()));
        if (lines.size() >= 5)
            break;
    }
    return lines;
}

// The panel of the Windows program against the Linux program's, both at 96
// dpi (Windows's default resolution, which Wine keeps): the same lines, each
// where the other program has it.
void TestScrDialog::aboutPanelLines()
{
    const QByteArray ini = "[General]\nDelay=1000\n";

    KalvoRun onLinux(x.get());
    onLinux.setEnvironment(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    QVERIFY(startDialog(onLinux, {}, ini));
    const QList<PanelLine> expected = waitForPanel(onLinux);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(onLinux.waitForExit(10000));
    QCOMPARE(expected.size(), 5);

    KalvoRun onWine(x.get(), kalvoScr());
    wine->prepare(onWine);
    QVERIFY(startDialog(onWine, {}, ini));
    const QList<PanelLine> lines = waitForPanel(onWine);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(onWine.waitForExit(10000));
    QCOMPARE(onWine.exitCode(), 0);

    const QString both = QStringLiteral("Wine: %1; Linux: %2").arg(describe(lines), describe(expected));
    QVERIFY2(lines.size() == expected.size(), qPrintable(both));
    // The line boxes stand at the same places: the edge a line is laid out
    // from (the top, or the bottom for the line at the foot) matches; at the
    // other edge the two renderers may end the glyphs a pixel or two apart,
    // and they may round a line's width differently.
    for (int i = 0; i < lines.size(); ++i) {
        const bool foot = i == lines.size() - 1;
        const int laidOut = foot ? lines[i].bottom - expected[i].bottom : lines[i].top - expected[i].top;
        const int other = foot ? lines[i].top - expected[i].top : lines[i].bottom - expected[i].bottom;
        QVERIFY2(qAbs(laidOut) <= 1, qPrintable(both));
        QVERIFY2(qAbs(other) <= 3, qPrintable(both));
        QVERIFY2(qAbs(lines[i].middle - expected[i].middle) <= 2, qPrintable(both));
    }
}

QTEST_GUILESS_MAIN(TestScrDialog)
#include "tst_scr_dialog.moc"
