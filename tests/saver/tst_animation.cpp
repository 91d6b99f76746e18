// The bouncing logo, run against a real 1920 x 1080 primary screen: its size
// and speed on frames of every size, where it bounces, how it recolours, and
// how it restarts after a resize.
#include "saver/qtlumo.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QPainter>
#include <QResizeEvent>
#include <QTime>
#include <QtTest>

namespace {

void resizeTo(QtLumo &w, const QSize &size)
{
    w.resize(size);
    QResizeEvent event(size, size);
    QCoreApplication::sendEvent(&w, &event);
}

// Where the logo was drawn by one step, and the colour of its top-left pixel,
// which lies on the logo's pure-red outer ring in the stored image.
struct Step
{
    QRect drawn;
    QRgb corner;
};

Step step(QtLumo &w)
{
    Step s{w.logoRect(), 0};
    w.stepFrame();
    const QImage *frame = w.frameImage();
    const QPoint p = s.drawn.topLeft();
    if (frame->rect().contains(p))
        s.corner = frame->pixel(p) & 0xFFFFFF;
    return s;
}

const QRgb red = 0xFF0000;
const QRgb green = 0x00FF00;
const QRgb blue = 0x0000FF;

QImage swapped(const QImage &image, int withRed)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            out.setPixel(x, y, withRed == 1 ? qRgb(qGreen(p), qRed(p), qBlue(p))
                                            : qRgb(qBlue(p), qGreen(p), qRed(p)));
        }
    return out;
}

} // namespace

class TestAnimation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsRedAtCentre();
    void sizeAndSpeed_data();
    void sizeAndSpeed();
    void touchingBouncesPassingDoesNot();
    void coloursCycleAtBounces();
    void cornerAdvancesColourByTwo();
    void everyPixelRecoloured();
    void framesMatchPlainDrawing_data();
    void framesMatchPlainDrawing();
    void nextStepClearsWhatOthersDrew_data();
    void nextStepClearsWhatOthersDrew();
    void tightFrames_data();
    void tightFrames();
    void resizeRestartsMotionKeepsColour();
    void constructionReseedsFromTimeOfDay();
    void metaObject();
};

void TestAnimation::initTestCase()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QCOMPARE(QApplication::desktop()->screenGeometry(), QRect(0, 0, 1920, 1080));
    QT_WARNING_POP
}

void TestAnimation::startsRedAtCentre()
{
    QtLumo w;
    QCOMPARE(w.frameImage()->size(), QSize(640, 480));
    QCOMPARE(w.logoRect(), QRect(320 - 33, 240 - 33, 66, 66));
    const Step s = step(w);
    QCOMPARE(s.corner, red);
    const QRect moved = w.logoRect();
    QVERIFY(moved.left() > s.drawn.left());
    QVERIFY(moved.top() > s.drawn.top());
}

void TestAnimation::sizeAndSpeed_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("logo");
    QTest::addColumn<int>("m");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 200 << 3;
    QTest::newRow("3840x2160") << QSize(3840, 2160) << 400 << 6;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << 266 << 4;
    QTest::newRow("1280x1024") << QSize(1280, 1024) << 133 << 3;
    QTest::newRow("640x480") << QSize(640, 480) << 66 << 2;
    QTest::newRow("152x112") << QSize(152, 112) << 15 << 1;
    QTest::newRow("399x1000") << QSize(1000, 399) << 73 << 1;
    QTest::newRow("400x1000") << QSize(1000, 400) << 74 << 2;
}

void TestAnimation::sizeAndSpeed()
{
    QFETCH(QSize, frame);
    QFETCH(int, logo);
    QFETCH(int, m);

    QtLumo w;
    QSet<int> seenX;
    QSet<int> seenY;
    for (int i = 0; i < 200; ++i) {
        resizeTo(w, frame);
        const int half = logo / 2;
        const QRect start(frame.width() / 2 - half, frame.height() / 2 - half, logo, logo);
        QCOMPARE(w.logoRect(), start);
        const Step s = step(w);
        const QPoint delta = w.logoRect().topLeft() - start.topLeft();
        QVERIFY2(delta.x() >= m && delta.x() <= 2 * m - 1, qPrintable(QString::number(delta.x())));
        QVERIFY2(delta.y() >= m && delta.y() <= 2 * m - 1, qPrintable(QString::number(delta.y())));
        seenX.insert(delta.x());
        seenY.insert(delta.y());
        if (i == 0) {
            // Drawn where the rectangle says, on black.
            QCOMPARE(s.corner, red);
            const QImage *f = w.frameImage();
            QCOMPARE(f->pixel(start.right(), start.bottom()) & 0xFFFFFF, red);
            QCOMPARE(f->pixel(start.left() - 1, start.top()) & 0xFFFFFF, 0u);
            QCOMPARE(f->pixel(start.right() + 1, start.bottom()) & 0xFFFFFF, 0u);
            QCOMPARE(f->pixel(start.left(), start.bottom() + 1) & 0xFFFFFF, 0u);
        }
    }
    // Every speed of the range turns up.
    QCOMPARE(seenX.size(), m);
    QCOMPARE(seenY.size(), m);
}

// A 152 x 112 frame moves the 15-pixel logo one pixel a step: the logo bounces
// when its square touches an edge and passes when one pixel is left.
void TestAnimation::touchingBouncesPassingDoesNot()
{
    QtLumo w;
    resizeTo(w, QSize(152, 112));
    int minLeft = 1000, maxRight = -1000, minTop = 1000, maxBottom = -1000;
    QRgb colour = red;
    int changes = 0;
    QRect previous;
    for (int i = 0; i < 600; ++i) {
        const Step s = step(w);
        minLeft = qMin(minLeft, s.drawn.left());
        maxRight = qMax(maxRight, s.drawn.right());
        minTop = qMin(minTop, s.drawn.top());
        maxBottom = qMax(maxBottom, s.drawn.bottom());
        if (s.corner != colour) {
            // The frame after a bounce is the first in the new colour, and the
            // square drawn the step before touched an edge.
            ++changes;
            colour = s.corner;
            QVERIFY(previous.left() == 0 || previous.right() == 151 || previous.top() == 0
                    || previous.bottom() == 111);
        }
        previous = s.drawn;
    }
    QCOMPARE(minLeft, 0);
    QCOMPARE(maxRight, 151);
    QCOMPARE(minTop, 0);
    QCOMPARE(maxBottom, 111);
    QVERIFY(changes > 5);
}

void TestAnimation::coloursCycleAtBounces()
{
    QtLumo w;
    resizeTo(w, QSize(152, 112));
    QList<QRgb> colours{red};
    for (int i = 0; i < 1000 && colours.size() < 7; ++i) {
        const QRgb c = step(w).corner;
        if (c != colours.last())
            colours.append(c);
    }
    QCOMPARE(colours, (QList<QRgb>{red, green, blue, red, green, blue, red}));
}

// On a square frame the logo starts at the centre with speed 1 on both axes,
// so it reaches a corner: two bounces at once, red straight to blue.
void TestAnimation::cornerAdvancesColourByTwo()
{
    QtLumo w;
    resizeTo(w, QSize(112, 112));
    QCOMPARE(w.logoRect().size(), QSize(11, 11));
    QRect drawn;
    QRgb colour = red;
    int i = 0;
    for (; i < 200; ++i) {
        const Step s = step(w);
        if (s.corner != colour) {
            colour = s.corner;
            break;
        }
        drawn = s.drawn;
    }
    QCOMPARE(drawn.bottomRight(), QPoint(111, 111));
    QCOMPARE(colour, blue);
    // From blue the next corner gives green, then red.
    QList<QRgb> next;
    for (; i < 1000 && next.size() < 2; ++i) {
        const QRgb c = step(w).corner;
        if (c != colour)
            next.append(colour = c);
    }
    QCOMPARE(next, (QList<QRgb>{green, red}));
}

// On a frame the size of the primary screen the logo is drawn at its own
// size, so the frame shows it pixel for pixel, in each of its colourings.
void TestAnimation::everyPixelRecoloured()
{
    const QImage stored(QStringLiteral(":/Images/Kalvo.png"));
    QCOMPARE(stored.size(), QSize(200, 200));
    const QImage expected[] = {stored.convertToFormat(QImage::Format_ARGB32), swapped(stored, 1),
                               swapped(stored, 2)};

    QtLumo w;
    resizeTo(w, QSize(1920, 1080));
    QRgb colour = red;
    int seen = 0;
    for (int i = 0; i < 3000 && seen < 3; ++i) {
        const Step s = step(w);
        if (i > 0 && s.corner == colour)
            continue;
        colour = s.corner;
        const QImage shown = w.frameImage()->copy(s.drawn);
        QCOMPARE(shown, expected[seen]);
        ++seen;
    }
    QCOMPARE(seen, 3);
}

// Every frame, pixel for pixel, is what filling the frame black and drawing the
// logo in the colouring of the bounce count from its ARGB32 image into the
// logo's square gives, with a painter's default settings: at the logo's own
// size, scaled up and down, in all three colourings and across bounces.
void TestAnimation::framesMatchPlainDrawing_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::newRow("152x112, logo 15") << QSize(152, 112);
    QTest::newRow("333x217, logo 34") << QSize(333, 217);
    QTest::newRow("640x480, logo 66") << QSize(640, 480);
    QTest::newRow("1280x1024, logo 133") << QSize(1280, 1024);
    QTest::newRow("1920x1080, logo 200") << QSize(1920, 1080);
    QTest::newRow("2560x1440, logo 266") << QSize(2560, 1440);
    QTest::newRow("3840x2160, logo 400") << QSize(3840, 2160);
}

void TestAnimation::framesMatchPlainDrawing()
{
    QFETCH(QSize, frame);
    const QImage stored =
        QImage(QStringLiteral(":/Images/Kalvo.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage coloured[] = {stored, swapped(stored, 1), swapped(stored, 2)};

    QtLumo w;
    resizeTo(w, frame);
    QSet<int> colourings;
    // Drawn afresh at every step, in one image: a new one each time costs the
    // sanitizer build more than the whole drawing.
    QImage expected(frame, QImage::Format_ARGB32);
    // Until all three colourings have been drawn, and a few steps beyond.
    for (int i = 0, after = 5; i < 3000 && after > 0; ++i) {
        const int colouring = w.iBounces % 3;
        const QRect drawn = w.logoRect();
        w.stepFrame();

        expected.fill(Qt::black);
        {
            QPainter painter(&expected);
            painter.drawImage(QRectF(drawn), coloured[colouring], QRectF(stored.rect()));
        }
        QVERIFY2(*w.frameImage() == expected, qPrintable(QStringLiteral("step %1").arg(i)));

        colourings.insert(colouring);
        if (colourings.size() == 3)
            --after;
    }
    QCOMPARE(colourings.size(), 3);
}

// Whatever a listener or a caller draws on a frame, away from the logo, is
// gone from the next frame, which again shows only the logo on black.
void TestAnimation::nextStepClearsWhatOthersDrew_data()
{
    QTest::addColumn<int>("who");
    QTest::newRow("listener, with a painter") << 0;
    QTest::newRow("caller, with a painter") << 1;
    QTest::newRow("caller, pixel by pixel") << 2;
}

void TestAnimation::nextStepClearsWhatOthersDrew()
{
    QFETCH(int, who);
    const QRect scribble(20, 20, 40, 30);
    const auto drawWithPainter = [&scribble](QImage *frame) {
        QPainter painter(frame);
        painter.fillRect(scribble, Qt::white);
    };

    QtLumo w;
    resizeTo(w, QSize(640, 480));
    QVERIFY(!w.logoRect().intersects(scribble));
    w.stepFrame();
    if (who == 0) {
        const QMetaObject::Connection c = connect(&w, &QtWidget::drawEvent, drawWithPainter);
        w.stepFrame();
        disconnect(c);
    } else if (who == 1) {
        drawWithPainter(w.frameImage());
    } else {
        for (int y = scribble.top(); y <= scribble.bottom(); ++y)
            for (int x = scribble.left(); x <= scribble.right(); ++x)
                w.frameImage()->setPixel(x, y, qRgb(255, 255, 255));
    }
    QCOMPARE(w.frameImage()->pixel(scribble.center()), qRgb(255, 255, 255));

    const QRect drawn = w.logoRect();
    QCOMPARE(w.iBounces, 0);
    w.stepFrame();
    QImage expected(w.frameImage()->size(), QImage::Format_ARGB32);
    expected.fill(Qt::black);
    {
        QPainter painter(&expected);
        const QImage stored(QStringLiteral(":/Images/Kalvo.png"));
        painter.drawImage(QRectF(drawn), stored, QRectF(stored.rect()));
    }
    QCOMPARE(*w.frameImage(), expected);
}

// Frames too small for the logo to fit: at size - 2 it bounces every second
// step, beyond that at every step. The logo itself is 0 pixels here, so the
// pattern shows in where it would be drawn.
void TestAnimation::tightFrames_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QList<int>>("lefts");
    QTest::newRow("side - 2") << QSize(2, 300) << QList<int>{1, 2, 1, 0, 1, 2, 1, 0};
    QTest::newRow("beyond side - 2") << QSize(1, 300) << QList<int>{0, -1, 0, -1, 0, -1};
    QTest::newRow("empty") << QSize(0, 0) << QList<int>{0, -1, 0, -1, 0, -1};
}

void TestAnimation::tightFrames()
{
    QFETCH(QSize, frame);
    QFETCH(QList<int>, lefts);
    QtLumo w;
    resizeTo(w, frame);
    QCOMPARE(w.logoRect().width(), 0);
    QList<int> seen;
    for (int i = 0; i < lefts.size(); ++i)
        seen << step(w).drawn.left();
    QCOMPARE(seen, lefts);
}

void TestAnimation::resizeRestartsMotionKeepsColour()
{
    QtLumo w;
    resizeTo(w, QSize(152, 112));
    QRgb colour = red;
    int i = 0;
    for (; i < 1000 && colour != green; ++i)
        colour = step(w).corner;
    QCOMPARE(colour, green);
    step(w);

    resizeTo(w, QSize(640, 480));
    QCOMPARE(w.logoRect(), QRect(320 - 33, 240 - 33, 66, 66));
    const Step s = step(w);
    QCOMPARE(s.corner, green);
    QVERIFY(w.logoRect().left() > s.drawn.left());
    QVERIFY(w.logoRect().top() > s.drawn.top());
}

// Each construction seeds the generator with the time of day, so a widget
// draws exactly what the seed of one millisecond within its construction
// gives. A construction may take a few milliseconds (the sanitizer build is
// slower), so each millisecond it spanned is tried; a chance match of one of
// a few 31-bit numbers is negligible.
void TestAnimation::constructionReseedsFromTimeOfDay()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int before = QTime::currentTime().msecsSinceStartOfDay();
        QtLumo w;
        const int next = qrand();
        const int after = QTime::currentTime().msecsSinceStartOfDay();
        if (after < before || after - before > 20)
            continue; // midnight passed, or the machine stalled
        QList<int> expected;
        for (int seed = before; seed <= after; ++seed) {
            qsrand(uint(seed));
            qrand(); // the horizontal speed
            qrand(); // the vertical speed
            expected << qrand();
        }
        QVERIFY2(expected.contains(next), qPrintable(QStringLiteral("seeds %1 to %2").arg(before).arg(after)));
        return;
    }
    QT_WARNING_POP
    QFAIL("no construction finished within 20 milliseconds");
}

void TestAnimation::metaObject()
{
    QtLumo w;
    QCOMPARE(QByteArray(w.metaObject()->className()), QByteArray("QtLumo"));
    QCOMPARE(QByteArray(w.metaObject()->superClass()->className()), QByteArray("QtWidget"));
    QCOMPARE(w.metaObject()->methodCount(), w.metaObject()->methodOffset());
    QCOMPARE(w.qt_metacast("QtLumo"), static_cast<void *>(&w));
    QCOMPARE(w.qt_metacast(nullptr), nullptr);
    QCOMPARE(w.qt_metacast("QtWidget"), static_cast<void *>(static_cast<QtWidget *>(&w)));
}

QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
