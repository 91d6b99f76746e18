// What one tick of the full-screen saver costs, against memset of as many
// bytes on the same machine in the same run:
//   step   - the animation step into the frame (QtLumo::stepFrame) and the
//            repaint request that follows it
//   region - the paint of what that tick asks to repaint (the squares the logo
//            left and entered), onto an image in the format Qt's X11 backing
//            store uses, rendered the way a repaint is
//   tick   - both, one after the other: the tick as the saver runs it
//   whole  - for comparison, the paint of the whole frame, which is what
//            every tick asked for before it asked for what changed
// The frame is as large as the primary screen, so the logo is drawn at the
// size the saver draws it on that screen; run it on an X server whose screen
// has the size to measure (bench/tick_benchmark.sh does that for each size).
#include "saver/qtlumo.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QResizeEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double elapsedUs(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Keeps the compiler from dropping stores it cannot see being read.
void touched(void *p)
{
    asm volatile("" : : "r"(p) : "memory");
}

QRect primaryScreen()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QApplication::desktop()->screenGeometry();
    QT_WARNING_POP
}

// The saver's animation, with the tick's repaint request in reach.
class Saver : public QtLumo
{
public:
    using QtWidget::takeRepaintRegion;
};

// Paints the part of the widget that a repaint of `region` paints, at the
// same place on the surface.
void paint(QWidget &w, QImage &surface, const QRegion &region)
{
    // render() puts the region's top-left corner at the offset given.
    w.render(&surface, region.boundingRect().topLeft(), region, QWidget::DrawWindowBackground);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    if (iterations < 1) {
        std::fprintf(stderr, "usage: tick_benchmark [ITERATIONS]\n");
        return 2;
    }

    // The saver's window covers the primary screen: a frame of that size.
    const QSize size = primaryScreen().size();
    Saver saver;
    saver.resize(size);
    QResizeEvent resize(size, size);
    QCoreApplication::sendEvent(&saver, &resize);
    QImage *frame = saver.frameImage();

    const int logo = QImage(QStringLiteral(":/Images/Kalvo.png")).width();
    if (frame->size() != size || saver.logoRect().width() != logo) {
        std::fprintf(stderr, "frame %dx%d draws the logo at %d pixels, not %d\n", frame->width(),
                     frame->height(), saver.logoRect().width(), logo);
        return 1;
    }

    QImage backingStore(size, QImage::Format_ARGB32_Premultiplied);
    backingStore.fill(Qt::black);
    const size_t bytes = size_t(frame->sizeInBytes());
    std::vector<unsigned char> block(bytes);

    const int warmUp = std::max(10, iterations / 10);
    std::vector<double> memsetUs, stepUs, regionUs, tickUs, wholeUs;
    for (int i = 0; i < warmUp + iterations; ++i) {
        const Clock::time_point t0 = Clock::now();
        std::memset(block.data(), i & 0xFF, bytes);
        touched(block.data());
        const Clock::time_point t1 = Clock::now();
        if (i >= warmUp)
            memsetUs.push_back(elapsedUs(t0, t1));
    }
    saver.stepFrame();
    paint(saver, backingStore, saver.takeRepaintRegion());
    double pixels = 0;
    for (int i = 0; i < warmUp + iterations; ++i) {
        const Clock::time_point t0 = Clock::now();
        saver.stepFrame();
        const QRegion region = saver.takeRepaintRegion();
        const Clock::time_point t1 = Clock::now();
        paint(saver, backingStore, region);
        touched(backingStore.bits());
        const Clock::time_point t2 = Clock::now();
        if (i >= warmUp) {
            stepUs.push_back(elapsedUs(t0, t1));
            regionUs.push_back(elapsedUs(t1, t2));
            tickUs.push_back(elapsedUs(t0, t2));
            for (const QRect &r : region)
                pixels += double(r.width()) * r.height();
        }
    }
    // Painting only what each tick asked for has kept the surface equal to
    // the frame: anything missed would show here.
    QImage whole(size, backingStore.format());
    whole.fill(Qt::black);
    paint(saver, whole, QRegion(saver.rect()));
    if (whole != backingStore) {
        std::fprintf(stderr, "the regions painted left the surface unlike the frame\n");
        return 1;
    }
    for (int i = 0; i < warmUp + iterations; ++i) {
        const Clock::time_point t0 = Clock::now();
        paint(saver, whole, QRegion(saver.rect()));
        touched(whole.bits());
        const Clock::time_point t1 = Clock::now();
        if (i >= warmUp)
            wholeUs.push_back(elapsedUs(t0, t1));
    }

    const double m = median(memsetUs);
    const double t = median(tickUs);
    std::printf("frame %dx%d, logo %d px, %zu bytes, %d iterations, medians:\n", size.width(),
                size.height(), logo, bytes, iterations);
    std::printf("  memset %9.1f us\n", m);
    std::printf("  step   %9.1f us  (%.3f x memset)\n", median(stepUs), median(stepUs) / m);
    std::printf("  region %9.1f us  (%.3f x memset), %.0f pixels a tick on average\n",
                median(regionUs), median(regionUs) / m, pixels / iterations);
    std::printf("  tick   %9.1f us\n", t);
    std::printf("  tick / memset = %.3f\n", t / m);
    std::printf("  whole  %9.1f us  (%.2f x memset), the paint of the whole frame\n",
                median(wholeUs), median(wholeUs) / m);
    return 0;
}
