// The frame-buffer widget: frame size and content across resizes, the size
// hint, the tick timer and the signal that hands frames to listeners.
#include "saver/qtwidget.h"

#include <QElapsedTimer>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The smallest concrete frame-buffer widget: counts its steps and hands each
// frame on, as a real animation does.
class Counting : public QtWidget
{
public:
    using QtWidget::QtWidget;
    // Each step counts itself, starts firstStep only on the first step since the clock was last
    // invalidated, and emits drawEvent with the widget's own frame, so tests can check the count,
    // the time of the first tick and what listeners receive.
    void stepFrame() override
    {
        ++steps;
        if (!firstStep.isValid())
            firstStep.start();
        emit drawEvent(frameImage());
    }
    // resizeEvent is protected; this wrapper lets a test call the handler directly with a null
    // event.
    void resizeWithNullEvent() { resizeEvent(nullptr); }
    int steps = 0;
    QElapsedTimer firstStep;
};

// Old and new size are both the current size, and sendEvent runs the handler before returning, so
// the frame is resized without showing the widget or waiting for the event loop.
void sendResize(QWidget &w)
{
    QResizeEvent event(w.size(), w.size());
    QCoreApplication::sendEvent(&w, &event);
}

// Left half red, right half blue: enough to see where a resample puts things.
void paintHalves(QImage &image)
{
    // For a width of 100, columns 0 to 49 are red and 50 to 99 blue.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < image.width() / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
}

} // namespace

class TestFrameBuffer : public QObject
{
    Q_OBJECT

private slots:
    void initialFrame_data();
    void initialFrame();
    void topLevelIsFramelessAndOnTop();
    void resizeFollowsWidget();
    void resizeResamplesWithoutClearing();
    void resizeToSameSizeKeepsPixels();
    void emptySizeThenGrowing();
    void minimumSizeHint_data();
    void minimumSizeHint();
    void minimumSizeHintPerAxis_data();
    void minimumSizeHintPerAxis();
    void setIntervalRestartsRunningTimer();
    void negativeIntervalStopsTicks();
    void tickStepsOnceAndRepaintsOnce();
    void drawEventBySignatureCarriesFrame();
    void mouseTrackingIsOn();
};

void TestFrameBuffer::initialFrame_data()
{
    QTest::addColumn<bool>("child");
    QTest::addColumn<QSize>("size");
    QTest::newRow("top-level") << false << QSize(640, 480);
    QTest::newRow("child") << true << QSize(100, 30);
}

// With no resize event yet, the frame has the widget's initial size: 640x480 for a top-level
// widget and 100x30 for a child, in ARGB32.
void TestFrameBuffer::initialFrame()
{
    QFETCH(bool, child);
    QFETCH(QSize, size);
    QWidget parent;
    Counting w(child ? &parent : nullptr);
    QCOMPARE(w.frameImage()->size(), size);
    QCOMPARE(w.frameImage()->format(), QImage::Format_ARGB32);
    // Nothing but black before the first step.
    QCOMPARE(w.frameImage()->pixel(size.width() / 2, size.height() / 2), qRgb(0, 0, 0));
}

void TestFrameBuffer::topLevelIsFramelessAndOnTop()
{
    Counting w;
    QVERIFY(w.isWindow());
    QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The sizes include 1x1 and odd widths and heights.
void TestFrameBuffer::resizeFollowsWidget()
{
    Counting w;
    QImage *frame = w.frameImage();
    const QSize sizes[] = {QSize(300, 200), QSize(1024, 17), QSize(1, 1), QSize(641, 481)};
    for (const QSize &size : sizes) {
        w.resize(size);
        sendResize(w);
        QCOMPARE(w.frameImage()->size(), size);
        QCOMPARE(w.frameImage()->format(), QImage::Format_ARGB32);
        // The same QImage object is kept across resizes, so a pointer taken from frameImage() or
        // from drawEvent before a resize still reaches the current frame.
        QCOMPARE(w.frameImage(), frame);
    }
}

void TestFrameBuffer::resizeResamplesWithoutClearing()
{
    Counting w;
    w.resize(100, 50);
    sendResize(w);
    paintHalves(*w.frameImage());

    // Width 100 to 300 is a factor of 3, so the red/blue border moves from column 50 to column
    // 150. Columns 149 and 150 sit on either side of it, and rows 0 and 19 are the top and bottom
    // rows.
    w.resize(300, 20);
    sendResize(w);
    const QImage &frame = *w.frameImage();
    QCOMPARE(frame.size(), QSize(300, 20));
    QCOMPARE(frame.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(frame.pixel(149, 19), qRgb(255, 0, 0));
    QCOMPARE(frame.pixel(150, 0), qRgb(0, 0, 255));
    QCOMPARE(frame.pixel(299, 19), qRgb(0, 0, 255));
}

void TestFrameBuffer::resizeToSameSizeKeepsPixels()
{
    Counting w;
    w.resize(64, 64);
    sendResize(w);
    paintHalves(*w.frameImage());
    // A deep copy, so that the reference cannot follow later changes to the live frame.
    const QImage before = w.frameImage()->copy();
    // The handler never reads its event, so a null one must do.
    w.resizeWithNullEvent();
    QCOMPARE(*w.frameImage(), before);
    sendResize(w);
    QCOMPARE(*w.frameImage(), before);
}

void TestFrameBuffer::emptySizeThenGrowing()
{
    Counting w;
    w.resize(0, 40);
    sendResize(w);
    // A size with a zero width leaves a null frame. The next resize must build a new black ARGB32
    // frame from nothing, not resample the null one.
    QVERIFY(w.frameImage()->isNull());

    w.resize(120, 90);
    sendResize(w);
    QCOMPARE(w.frameImage()->size(), QSize(120, 90));
    QCOMPARE(w.frameImage()->format(), QImage::Format_ARGB32);
    QCOMPARE(w.frameImage()->pixel(60, 45), qRgb(0, 0, 0));

    // And the widget still paints its frame.
    const QImage painted = w.grab().toImage();
    QCOMPARE(painted.size(), QSize(120, 90));
    QCOMPARE(painted.pixel(60, 45), qRgb(0, 0, 0));
}

void TestFrameBuffer::minimumSizeHint_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("hint");
    // The hint is 4 by 2.5 logical inches: 96 dpi gives 384 by 240, and 97 dpi gives 388 by 242.5,
    // which the row expects as 242.
    QTest::newRow("72") << 72 << QSize(288, 180);
    QTest::newRow("96") << 96 << QSize(384, 240);
    QTest::newRow("97") << 97 << QSize(388, 242);
    QTest::newRow("120") << 120 << QSize(480, 300);
    QTest::newRow("144") << 144 << QSize(576, 360);
}

// CTest runs this binary once per resolution, with QT_FONT_DPI set; only the
// row of the resolution in force applies to that run.
void TestFrameBuffer::minimumSizeHint()
{
    QFETCH(int, dpi);
    QFETCH(QSize, hint);
    if (qEnvironmentVariableIntValue("QT_FONT_DPI") != dpi)
        QSKIP("another resolution is in force in this run");
    Counting w;
    // Confirms that QT_FONT_DPI really set the widget's resolution, so a hint mismatch cannot come
    // from the environment.
    QCOMPARE(w.logicalDpiY(), dpi);
    QCOMPARE(w.minimumSizeHint(), hint);
}

void TestFrameBuffer::minimumSizeHintPerAxis_data()
{
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<QSize>("hint");
    QTest::newRow("wider than high") << 120 << 72 << QSize(480, 180);
    QTest::newRow("higher than wide") << 72 << 120 << QSize(288, 300);
}

// The width follows the horizontal resolution and the height the vertical
// one, on a device whose two differ (as no screen here does).
void TestFrameBuffer::minimumSizeHintPerAxis()
{
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(QSize, hint);
    // Reports the two given resolutions through metric(), which logicalDpiX and logicalDpiY read.
    // Every other metric comes from the real device. With 120 and 72 dpi, the width is 4 × 120 =
    // 480 and the height is 2.5 × 72 = 180.
    class Uneven : public Counting
    {
    public:
        int dpiX = 0;
        int dpiY = 0;

    protected:
        int metric(PaintDeviceMetric metric) const override
        {
            if (metric == PdmDpiX)
                return dpiX;
            if (metric == PdmDpiY)
                return dpiY;
            return Counting::metric(metric);
        }
    };
    Uneven w;
    w.dpiX = dpiX;
    w.dpiY = dpiY;
    QCOMPARE(w.logicalDpiX(), dpiX);
    QCOMPARE(w.logicalDpiY(), dpiY);
    QCOMPARE(w.minimumSizeHint(), hint);
}

void TestFrameBuffer::setIntervalRestartsRunningTimer()
{
    Counting w;
    // The widget starts with a 20 ms interval.
    QCOMPARE(w.interval(), 20);
    QTest::qWait(50); // the 20 ms timer is well under way
    const int stepsBefore = w.steps;
    QVERIFY(stepsBefore > 0);

    // Clears the count and the first-step clock, so the next stepFrame marks the first tick that
    // comes after the call.
    w.steps = 0;
    w.firstStep.invalidate();
    QElapsedTimer sinceCall;
    sinceCall.start();
    w.setInterval(300);
    QCOMPARE(w.interval(), 300);
    QTRY_VERIFY_WITH_TIMEOUT(w.steps > 0, 2000);
    // A coarse timer may fire up to 5 % early, but not one old period after.
    QVERIFY2(sinceCall.elapsed() - w.firstStep.elapsed() >= 280,
             qPrintable(QString::number(sinceCall.elapsed() - w.firstStep.elapsed())));
}

void TestFrameBuffer::negativeIntervalStopsTicks()
{
    Counting w;
    QTest::ignoreMessage(QtWarningMsg, "QObject::startTimer: Timers cannot have negative intervals");
    // The interval reads back as -1 even though the toolkit refused to start the timer, and no
    // step comes in 150 ms. A later positive interval must start the ticks again.
    w.setInterval(-1);
    QCOMPARE(w.interval(), -1);
    w.steps = 0;
    QTest::qWait(150);
    QCOMPARE(w.steps, 0);

    w.setInterval(20);
    QTRY_VERIFY_WITH_TIMEOUT(w.steps >= 3, 1000);
}

void TestFrameBuffer::tickStepsOnceAndRepaintsOnce()
{
    class Painted : public Counting
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent *event) override
        {
            ++paints;
            Counting::paintEvent(event);
        }
    };
    Painted w;
    QTest::ignoreMessage(QtWarningMsg, "QObject::startTimer: Timers cannot have negative intervals");
    // Painted counts paint events on top of Counting's steps.
    w.setInterval(-1); // only the ticks below, none from the timer
    w.resize(200, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Waits for the paints caused by showing the window to finish before the counters are cleared,
    // so only paints caused by the ticks are counted.
    QTRY_VERIFY(w.paints > 0);
    QTest::qWait(50);
    w.steps = 0;
    w.paints = 0;

    // slotTimer is called by name. It runs at once on this thread, so each call steps exactly one
    // frame before invokeMethod returns.
    QVERIFY(QMetaObject::invokeMethod(&w, "slotTimer"));
    QCOMPARE(w.steps, 1);
    QCOMPARE(w.paints, 0); // the repaint is requested, not done at once
    QVERIFY(QMetaObject::invokeMethod(&w, "slotTimer"));
    QCOMPARE(w.steps, 2);
    QTRY_COMPARE(w.paints, 1); // two requests before a paint merge into one
    QTest::qWait(50);
    QCOMPARE(w.paints, 1);
}

void TestFrameBuffer::drawEventBySignatureCarriesFrame()
{
    Counting w;
    const QMetaObject *meta = w.metaObject();
    // Counting has no Q_OBJECT, so its meta-object is QtWidget's. QtWidget declares exactly two
    // methods of its own: the signal first, then the slot.
    QCOMPARE(QByteArray(meta->className()), QByteArray("QtWidget"));
    QCOMPARE(meta->methodCount() - meta->methodOffset(), 2);
    QCOMPARE(meta->indexOfSignal("drawEvent(QImage*)") - meta->methodOffset(), 0);
    QCOMPARE(meta->indexOfSlot("slotTimer()") - meta->methodOffset(), 1);
    QCOMPARE(meta->method(meta->methodOffset()).parameterNames().value(0), QByteArray("_pImage"));

    // QSignalSpy stores arguments in QVariant, so QImage* must be registered. The string-based
    // SIGNAL connection checks the signature by name.
    qRegisterMetaType<QImage *>();
    QSignalSpy spy(&w, SIGNAL(drawEvent(QImage*)));
    QVERIFY(spy.isValid());
    w.stepFrame();
    QCOMPARE(spy.count(), 1);
    // The spy receives the widget's own frame pointer, not a copy.
    QCOMPARE(spy.at(0).at(0).value<QImage *>(), w.frameImage());
}

void TestFrameBuffer::mouseTrackingIsOn()
{
    class Tracked : public Counting
    {
    public:
        int moves = 0;

    protected:
        void mouseMoveEvent(QMouseEvent *) override { ++moves; }
    };
    Tracked w;
    w.resize(200, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Mouse moves with no button pressed reach mouseMoveEvent only while mouse tracking is on.
    QVERIFY(w.hasMouseTracking());
    QTest::mouseMove(&w, QPoint(10, 10));
    QTest::mouseMove(&w, QPoint(50, 40));
    QTRY_VERIFY(w.moves >= 1);
}

QTEST_MAIN(TestFrameBuffer)
#include "tst_framebuffer.moc"
