// What the animated widgets show on a real X server, read back from the
// screen, against their frame buffers: tick after tick, across bounces and
// corner hits, with several ticks before one paint, after resizes, and after
// another client's window covered part of them and went away; for the saver
// window, the preview in a host window of another client and the dialog's
// preview. And which part of the widget a tick has repainted.
#include "config/kalvo3f.h"
#include "other_client.h"
#include "saver/kalvo1f.h"
#include "saver/kalvo2f.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace kalvotest;

namespace {

// Long enough that no tick comes from the timer while a test runs: the tests
// tick the widgets themselves.
const int noTicks = 10 * 60 * 1000;

// How long the screen may take to show a frame: far more than it needs.
const int showTimeoutMs = 5000;

void tick(QtWidget *w)
{
    QVERIFY(QMetaObject::invokeMethod(w, "slotTimer"));
}

// The widget's pixels as the X server shows them, copied from the screen:
// whatever covers the widget shows as well.
QImage onScreen(QWidget *w)
{
    QWidget *top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage expectedOnScreen(QtWidget *w)
{
    return w->frameImage()->convertToFormat(QImage::Format_RGB32);
}

QString differences(const QImage &shown, const QImage &expected)
{
    if (shown.size() != expected.size())
        return QStringLiteral("screen shows %1x%2, frame is %3x%4")
            .arg(shown.width()).arg(shown.height()).arg(expected.width()).arg(expected.height());
    int count = 0;
    QRect where;
    for (int y = 0; y < shown.height(); ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (s[x] != e[x]) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
    }
    return QStringLiteral("%1 pixels differ, within (%2, %3) %4x%5")
        .arg(count).arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height());
}

bool onlyWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// Lets the toolkit paint and the server draw until the screen shows the
// frame exactly; says what differs when it never does.
bool showsFrame(QtWidget *w, QString &why)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QImage shown = onScreen(w);
        const QImage expected = expectedOnScreen(w);
        if (shown == expected)
            return true;
        if (waited.elapsed() > showTimeoutMs) {
            why = differences(shown, expected);
            return false;
        }
        QTest::qWait(20);
    }
}

// Where each step moves the logo: a bounce on an axis reverses the motion
// on it, and a corner hit reverses both in the same step. And how many bursts
// of ticks have run.
struct Motion
{
    QPoint lastDelta;
    int bursts = 0;
    int bouncesX = 0;
    int bouncesY = 0;
    int corners = 0;
    int steps = 0;

    void stepped(const QRect &before, const QRect &after)
    {
        const QPoint delta = after.topLeft() - before.topLeft();
        if (steps > 0) {
            const bool x = (delta.x() > 0) != (lastDelta.x() > 0);
            const bool y = (delta.y() > 0) != (lastDelta.y() > 0);
            bouncesX += x;
            bouncesY += y;
            corners += x && y;
        }
        lastDelta = delta;
        ++steps;
    }
};

QPoint rootPosition(OtherClient &client, xcb_window_t window)
{
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(client.xcb())).data;
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        client.xcb(), xcb_translate_coordinates(client.xcb(), window, screen->root, 0, 0), nullptr);
    const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
    std::free(reply);
    return at;
}

enum Kind { SaverFullScreen, SaverWindow, Preview, DialogPreview, WithListener };

// The widget under test, with whatever it needs around it: the dialog it sits
// in, or another client's window that hosts it.
struct Subject
{
    std::unique_ptr<QWidget> top;
    QtWidget *animated = nullptr;
    Kalvo3F *dialog = nullptr;
    xcb_window_t host = 0;
    OtherClient *client = nullptr;

    ~Subject()
    {
        top.reset();
        if (host)
            client->destroyWindow(host);
    }

    // Where the animated widget's top-left pixel is on the screen.
    QPoint screenPosition() const
    {
        const QWidget *window = animated->window();
        return rootPosition(*client, xcb_window_t(window->winId())) + animated->mapTo(window, QPoint(0, 0));
    }

    QtLumo *lumo() const { return static_cast<QtLumo *>(animated); }
};

// A plain animation whose listener draws a white band over every third frame,
// where the logo is not, as an about panel might.
class Scribbled : public QtLumo
{
public:
    Scribbled()
    {
        connect(this, &QtWidget::drawEvent, this, [this](QImage *frame) {
            if (++frames % 3 == 0) {
                QPainter painter(frame);
                painter.fillRect(QRect(frame->width() / 4, 8, frame->width() / 2, 12), Qt::white);
            }
        });
    }
    int frames = 0;
};

void make(Subject &s, Kind kind, const QSize &size, OtherClient &client)
{
    s.client = &client;
    switch (kind) {
    case SaverFullScreen: {
        auto *w = new Kalvo1F;
        s.top.reset(w);
        s.animated = w;
        w->setGeometry(QGuiApplication::primaryScreen()->geometry());
        w->showFullScreen();
        break;
    }
    case SaverWindow:
    case WithListener: {
        QtLumo *w = kind == SaverWindow ? static_cast<QtLumo *>(new Kalvo1F) : new Scribbled;
        s.top.reset(w);
        s.animated = w;
        w->setGeometry(QRect(QPoint(150, 120), size));
        w->show();
        break;
    }
    case Preview: {
        s.host = client.createWindow(QRect(QPoint(400, 300), size));
        int handle = int(s.host);
        auto *w = new Kalvo2F(&handle);
        s.top.reset(w);
        s.animated = w;
        w->show();
        break;
    }
    case DialogPreview: {
        s.dialog = new Kalvo3F;
        s.top.reset(s.dialog);
        s.dialog->move(100, 80);
        s.dialog->show();
        s.animated = s.dialog->findChild<QtLumo *>();
        break;
    }
    }
    QVERIFY(s.animated);
    s.animated->setInterval(noTicks);
    QVERIFY(QTest::qWaitForWindowExposed(s.animated->window()));
}

// Runs at least `steps` steps, in bursts of one to eight ticks between
// paints, and checks the screen after each burst. On the dialog, a flag
// button is pressed now and then, which steps the preview by itself.
void runAndCheck(Subject &s, Motion &motion, int steps)
{
    static const int bursts[] = {1, 2, 1, 3, 1, 5, 2, 8};
    static const int flags[] = {2, 4, 6, 0};
    QtLumo *w = s.lumo();
    while (motion.steps < steps) {
        const int b = motion.bursts++;
        const int n = bursts[b % int(sizeof bursts / sizeof *bursts)];
        for (int i = 0; i < n; ++i) {
            const QRect before = w->logoRect();
            if (s.dialog && b % 7 == 6 && i == 0) {
                const QList<QPushButton *> buttons =
                    s.dialog->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
                buttons.at(flags[(b / 7) % 4])->click();
            } else {
                tick(w);
            }
            motion.stepped(before, w->logoRect());
        }
        QString why;
        QVERIFY2(showsFrame(w, why), qPrintable(QStringLiteral("after %1 steps: %2").arg(motion.steps).arg(why)));
    }
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestRepaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsEveryFrame_data();
    void showsEveryFrame();
    void showsFrameAfterResize_data();
    void showsFrameAfterResize();
    void showsFrameAfterBeingCovered_data();
    void showsFrameAfterBeingCovered();
    void repaintsWhatChanged_data();
    void repaintsWhatChanged();

private:
    OtherClient client;
};

void TestRepaint::initTestCase()
{
    QVERIFY(client.isConnected());
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
}

void TestRepaint::showsEveryFrame_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bounces");
    QTest::addColumn<bool>("corner");
    // Logo 200 at 3 to 5 pixels a step: a bounce on each axis takes ~450 steps.
    QTest::newRow("saver, full screen") << SaverFullScreen << QSize() << 1 << false;
    // A square frame at one pixel a step: the logo runs from corner to corner.
    QTest::newRow("saver, 300x300 window") << SaverWindow << QSize(300, 300) << 2 << true;
    QTest::newRow("saver, 451x187 window") << SaverWindow << QSize(451, 187) << 3 << false;
    QTest::newRow("preview, 152x112") << Preview << QSize(152, 112) << 3 << false;
    QTest::newRow("preview, 200x200") << Preview << QSize(200, 200) << 2 << true;
    QTest::newRow("dialog's preview") << DialogPreview << QSize() << 2 << false;
    QTest::newRow("listener drawing on every third frame") << WithListener << QSize(500, 400) << 1 << false;
}

void TestRepaint::showsEveryFrame()
{
    QFETCH(Kind, kind);
    QFETCH(QSize, size);
    QFETCH(int, bounces);
    QFETCH(bool, corner);

    Subject s;
    make(s, kind, size, client);
    if (QTest::currentTestFailed())
        return;
    QString why;
    QVERIFY2(showsFrame(s.animated, why), qPrintable(why));

    Motion motion;
    while (motion.steps < 3000
           && (motion.bouncesX < bounces || motion.bouncesY < bounces || (corner && motion.corners == 0))) {
        runAndCheck(s, motion, motion.steps + 20);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(motion.bouncesX >= bounces && motion.bouncesY >= bounces,
             qPrintable(QStringLiteral("%1 and %2 bounces").arg(motion.bouncesX).arg(motion.bouncesY)));
    if (corner)
        QVERIFY(motion.corners > 0);
}

void TestRepaint::showsFrameAfterResize_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("saver window") << SaverWindow;
    QTest::newRow("dialog's preview") << DialogPreview;
}

void TestRepaint::showsFrameAfterResize()
{
    QFETCH(Kind, kind);
    Subject s;
    make(s, kind, QSize(640, 480), client);
    if (QTest::currentTestFailed())
        return;
    Motion motion;
    runAndCheck(s, motion, 40);
    if (QTest::currentTestFailed())
        return;

    const QSize sizes[] = {QSize(517, 333), QSize(800, 600), QSize(640, 480)};
    for (const QSize &size : sizes) {
        const QSize before = s.animated->size();
        s.top->resize(kind == DialogPreview ? size + QSize(60, 200) : size);
        // Before any step the screen shows the previous frame resampled.
        QTRY_VERIFY(s.animated->size() != before);
        QCOMPARE(s.animated->frameImage()->size(), s.animated->size());
        QString why;
        QVERIFY2(showsFrame(s.animated, why), qPrintable(why));
        runAndCheck(s, motion, motion.steps + 40);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestRepaint::showsFrameAfterBeingCovered_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("saver, full screen") << SaverFullScreen << QSize();
    QTest::newRow("preview, 320x240") << Preview << QSize(320, 240);
    QTest::newRow("dialog's preview") << DialogPreview << QSize();
}

void TestRepaint::showsFrameAfterBeingCovered()
{
    QFETCH(Kind, kind);
    QFETCH(QSize, size);
    Subject s;
    make(s, kind, size, client);
    if (QTest::currentTestFailed())
        return;
    Motion motion;
    runAndCheck(s, motion, 10);
    if (QTest::currentTestFailed())
        return;

    // Over the logo and a good way around it, so that it moves under the
    // cover, and over part of the black around it.
    QtLumo *w = s.lumo();
    const QRect logo = w->logoRect();
    const int margin = qMax(logo.width(), 20);
    const QRect covered = logo.adjusted(-margin, -margin, margin, margin) & w->rect();
    const xcb_window_t cover = client.createWindow(covered.translated(s.screenPosition()));
    QTRY_VERIFY2_WITH_TIMEOUT(onlyWhite(onScreen(w).copy(covered)), "the cover shows", showTimeoutMs);

    for (int i = 0; i < 7; ++i) {
        const QRect before = w->logoRect();
        tick(w);
        motion.stepped(before, w->logoRect());
        QCoreApplication::processEvents();
    }
    client.destroyWindow(cover);
    QString why;
    QVERIFY2(showsFrame(w, why), qPrintable(why));
    runAndCheck(s, motion, motion.steps + 30);
}

// The part of the widget that the paint after one tick or more covers: the
// squares that the logo left and entered (and the two small corners between
// them) while only the animation has drawn on the frame since the last
// paint, the whole widget otherwise.
void TestRepaint::repaintsWhatChanged_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("whole");
    QTest::newRow("one tick") << QString() << 1 << false;
    QTest::newRow("three ticks before a paint") << QString() << 3 << false;
    QTest::newRow("a listener drew on the frame") << QStringLiteral("listener") << 1 << true;
    QTest::newRow("a caller drew on the frame") << QStringLiteral("caller") << 1 << true;
    QTest::newRow("a caller drew and asked for a repaint")
        << QStringLiteral("caller and update") << 1 << true;
    QTest::newRow("resized") << QStringLiteral("resize") << 1 << true;
    QTest::newRow("hidden and shown") << QStringLiteral("hide") << 2 << true;
}

void TestRepaint::repaintsWhatChanged()
{
    QFETCH(QString, before);
    QFETCH(int, ticks);
    QFETCH(bool, whole);

    class Recording : public QtLumo
    {
    public:
        QRegion painted;

    protected:
        void paintEvent(QPaintEvent *event) override
        {
            painted += event->region();
            QtLumo::paintEvent(event);
        }
    };
    Recording w;
    w.setInterval(noTicks);
    w.setGeometry(QRect(200, 150, 600, 450));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QRect lastDrawn;
    for (int i = 0; i < 3; ++i) {
        lastDrawn = w.logoRect() & w.rect();
        tick(&w);
    }
    QString why;
    QVERIFY2(showsFrame(&w, why), qPrintable(why));

    const auto scribble = [](QImage *frame) {
        QPainter painter(frame);
        painter.fillRect(QRect(5, 5, 30, 20), Qt::white);
    };
    QMetaObject::Connection listener;
    if (before == QLatin1String("listener"))
        listener = connect(&w, &QtWidget::drawEvent, scribble);
    if (before.startsWith(QLatin1String("caller")))
        scribble(w.frameImage());
    if (before == QLatin1String("caller and update"))
        w.update();
    if (before == QLatin1String("resize"))
        w.resize(580, 430);
    if (before == QLatin1String("hide"))
        w.hide();
    QTest::qWait(50);
    QCoreApplication::processEvents();
    w.painted = QRegion();

    // The square that the last step drew the logo in is blackened by the
    // next, and each step draws it in a square of its own. A tick may repaint
    // the rectangle around the two, no more.
    QRegion squares = lastDrawn;
    QRegion around;
    QRect previous = lastDrawn;
    for (int i = 0; i < ticks; ++i) {
        const QRect drawn = w.logoRect() & w.rect();
        squares += drawn;
        around += previous | drawn;
        previous = drawn;
        tick(&w);
        if (i == 0 && before == QLatin1String("hide"))
            w.show();
    }
    QTRY_VERIFY(!w.painted.isEmpty());
    QTest::qWait(50);
    QCoreApplication::processEvents();
    disconnect(listener);
    QVERIFY2(showsFrame(&w, why), qPrintable(why));
    if (whole) {
        QCOMPARE(w.painted, QRegion(w.rect()));
    } else {
        QVERIFY2((squares - w.painted).isEmpty(), "the squares are repainted");
        QVERIFY2((w.painted - around).isEmpty(), "nothing beyond them is");
    }
}

QTEST_MAIN(TestRepaint)
#include "tst_repaint.moc"
