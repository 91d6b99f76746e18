#include "saver/qtwidget.h"

#include <QPainter>
#include <QTimer>

QtWidget::QtWidget(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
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

void QtWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), *pFrame);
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

void QtWidget::slotTimer()
{
    stepFrame();
    update();
}
