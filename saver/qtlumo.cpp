#include "saver/qtlumo.h"

#include <QApplication>
#include <QColor>
#include <QDesktopWidget>
#include <QPainter>
#include <QTime>

#include <algorithm>

namespace {

const char *const logoPath = ":/Images/Kalvo.png";

// The primary screen's geometry, through the desktop widget, which Qt 5.15
// deprecates but which answers exactly the question asked here.
QRect primaryScreenGeometry()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QApplication::desktop()->screenGeometry();
    QT_WARNING_POP
}

void reseedRandom()
{
    const QTime now = QTime::currentTime();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(now.isValid() ? static_cast<uint>(now.msecsSinceStartOfDay()) : 0u);
    QT_WARNING_POP
}

int drawRandom()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return qrand();
    QT_WARNING_POP
}

// True when every pixel of an ARGB32 image has alpha 255: then the same
// image in RGB32 holds exactly the same colours.
bool isOpaqueArgb32(const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_ARGB32)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] >> 24) != 255)
                return false;
    }
    return true;
}

} // namespace

QtLumo::QtLumo(QWidget *parent)
    : QtWidget(parent)
    , sIniPath(QCoreApplication::applicationDirPath() + QStringLiteral("/Kalvo.ini"))
    , iBounces(0)
    , iFrameHeight(0)
    , iLogoSize(0)
    , iLogoHalf(0)
    , iFrameWidth(0)
    , iX(0)
    , iVx(0)
    , iY(0)
    , iVy(0)
    , pLogo(new QImage(QString::fromUtf8(logoPath)))
{
    reseedRandom();
    loadDelay();
    QtLumo::resizeEvent(nullptr);
}

QtLumo::~QtLumo()
{
    delete pLogo;
}

QRect QtLumo::logoRect() const
{
    return QRect(iX - iLogoHalf, iY - iLogoHalf, iLogoSize, iLogoSize);
}

void QtLumo::resizeEvent(QResizeEvent *event)
{
    QtWidget::resizeEvent(event);
    const QImage *frame = frameImage();
    iFrameHeight = frame->height();
    iFrameWidth = frame->width();
    iX = iFrameWidth / 2;
    iY = iFrameHeight / 2;

    // The logo keeps its pixel size on a frame as large as the primary screen
    // and scales with the frame elsewhere. Without a primary screen there is
    // no ratio to take, so the previous size stays.
    const QRect screen = primaryScreenGeometry();
    if (screen.width() > 0 && screen.height() > 0) {
        const int a = (pLogo->height() * iFrameHeight) / screen.height();
        const int b = (pLogo->width() * iFrameWidth) / screen.width();
        iLogoSize = b > a ? a : b;
    }
    iLogoHalf = iLogoSize / 2;

    const int shorterSide = iFrameHeight <= iFrameWidth ? iFrameHeight : iFrameWidth;
    const int m = shorterSide / 400 + 1;
    iVx = drawRandom() % m + m;
    iVy = m + drawRandom() % m;

    recolourLogo();
}

void QtLumo::stepFrame()
{
    QImage *frame = frameImage();
    const QRect rect = logoRect();
    const int left = rect.left();
    const int top = rect.top();
    const QRect entered = rect & frame->rect();

    QRect changed;
    if (frameUntouchedSinceMarked()) {
        // Nothing has written to the frame since the last step left it black
        // but for the logo: blackening the logo's square blackens the frame.
        // An opaque logo covers every pixel of the square it is drawn in, so
        // only the part of the old square outside the new one needs it.
        const QRegion stale = opaqueLogo.isNull() ? QRegion(drawnLogo) : QRegion(drawnLogo) - entered;
        const QRgb black = QColor(Qt::black).rgba();
        uchar *const bits = frame->bits();
        const qsizetype bytesPerLine = frame->bytesPerLine();
        for (const QRect &r : stale)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
                std::fill(line + r.left(), line + r.right() + 1, black);
            }
        changed = drawnLogo;
    } else {
        frame->fill(Qt::black);
        changed = frame->rect();
    }

    {
        QPainter painter(frame);
        const QImage &logo = opaqueLogo.isNull() ? *pLogo : opaqueLogo;
        painter.drawImage(QRectF(rect), logo, QRectF(0, 0, pLogo->width(), pLogo->height()));
    }
    drawnLogo = entered;
    // The square the logo left and the square it entered: nothing else in the
    // frame is different from what the previous step left. Taken as the one
    // rectangle around both, which adds only two corners as small as the
    // step is long, and repaints and flushes in one piece where the two
    // squares would make three.
    changed |= drawnLogo;
    // Filled opaque, and drawing over an opaque pixel never makes it less so.
    markFrameOpaque(changed);

    if (left > 0 && left + iLogoSize < iFrameWidth) {
        iX += iVx;
    } else {
        countBounce();
        iVx = -iVx;
        iX += iVx;
    }

    if (top > 0 && top + iLogoSize < iFrameHeight) {
        iY += iVy;
    } else {
        countBounce();
        iVy = -iVy;
        iY += iVy;
    }

    emit drawEvent(frame);
}

void QtLumo::countBounce()
{
    // Counted in unsigned arithmetic so that a saver left running for months
    // wraps around instead of overflowing a signed integer.
    iBounces = static_cast<int>(static_cast<unsigned>(iBounces) + 1u);
    recolourLogo();
}

void QtLumo::recolourLogo()
{
    {
        QPainter painter(pLogo);
        const QImage stored(QString::fromUtf8(logoPath));
        painter.drawImage(QPoint(0, 0), stored);
    }

    const int r = iBounces % 3;
    if (r == 1 || r == 2) {
        for (int y = 0; y < pLogo->height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(pLogo->scanLine(y));
            for (int x = 0; x < pLogo->width(); ++x) {
                const quint32 q = line[x];
                const quint32 red = (q >> 16) & 255;
                const quint32 green = (q >> 8) & 255;
                const quint32 blue = q & 255;
                line[x] = r == 1 ? (255u << 24) | (green << 16) | (red << 8) | blue
                                 : (255u << 24) | (blue << 16) | (green << 8) | red;
            }
        }
    }

    opaqueLogo = isOpaqueArgb32(*pLogo) ? pLogo->convertToFormat(QImage::Format_RGB32) : QImage();
}
