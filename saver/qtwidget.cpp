#include "saver/qtwidget.h"

#include <QPainter>
#include <QTimer>

QtWidget::QtWidget(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , iOpaqueFrameKey(0)
{
    pFrame = new QImage(width(), height(), QImage::Format_ARGB32);
    // Black until the first step, so an early paint shows no stray memory.
    pFrame->fill(Qt::black);
    pTimer = new QTimer(this);
    setMouseTracking(true);
    // Every pixel is painted from the frame each time, so the toolkit's erase
    // of the background before a paint would only be wasted work.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(pTimer, SIGNAL(timeout()), this, SLOT(slotTimer()));
    pTimer->start(20);
}

QtWidget::~QtWidget()
{
    delete pFrame;
}

int QtWidget::interval() const
{
    return pTimer->interval();
}

void QtWidget::setInterval(const int &_iInterval)
{
    pTimer->setInterval(_iInterval);
}

QSize QtWidget::minimumSizeHint() const
{
    const int dpiY = logicalDpiY();
    const int dpiX = logicalDpiX();
    return QSize(4 * dpiX, (25 * dpiY) / 10);
}

void QtWidget::markFrameOpaque(const QRegion &_changed)
{
    iOpaqueFrameKey = pFrame->cacheKey();
    changedSinceRequest += _changed;
}

bool QtWidget::frameUntouchedSinceMarked() const
{
    return !pFrame->isNull() && pFrame->cacheKey() == iOpaqueFrameKey;
}

void QtWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (frameUntouchedSinceMarked()) {
        // With every pixel opaque, the frame's words read as RGB32 are the
        // very same colours, and an image without alpha is copied row by row
        // where the frame itself would be converted and blended pixel by
        // pixel: most of the cost of a tick on a large screen.
        QImage opaque(pFrame->constBits(), pFrame->width(), pFrame->height(),
                      pFrame->bytesPerLine(), QImage::Format_RGB32);
        opaque.setDevicePixelRatio(pFrame->devicePixelRatio());
        painter.drawImage(QPointF(0, 0), opaque);
    } else {
        painter.drawImage(QPointF(0, 0), *pFrame);
    }
}

void QtWidget::resizeEvent(QResizeEvent *)
{
    const QSize size(width(), height());
    if (size.isEmpty()) {
        // An empty picture cannot be scaled back up later, so the frame goes
        // empty now and is made anew once the widget has an area again.
        *pFrame = QImage();
    } else if (pFrame->isNull()) {
        *pFrame = QImage(size, QImage::Format_ARGB32);
        pFrame->fill(Qt::black);
    } else {
        *pFrame = pFrame->scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
}

QRegion QtWidget::takeRepaintRegion()
{
    // The screen holds the frame as it was at the last paint, but for what
    // was requested since. When only the steps have written to the frame,
    // what they changed is all that differs: a listener's or a caller's
    // drawing, a resize, or a frame never marked count as a change anywhere.
    // Requests for a widget that is hidden or has updates off are dropped,
    // but the toolkit repaints it whole when it shows or updates again.
    const QRegion region = frameUntouchedSinceMarked() ? changedSinceRequest : QRegion(rect());
    changedSinceRequest = QRegion();
    return region;
}

void QtWidget::slotTimer()
{
    stepFrame();
    update(takeRepaintRegion());
}
