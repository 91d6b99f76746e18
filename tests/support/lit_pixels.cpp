/*
 * Finds the pixels of a screenshot that are not black. forEachLit walks the requested area row by
 * row and hands each lit pixel to a callback, which litRect grows into a bounding rectangle and
 * litPixelCount counts. logoColourFault checks a rectangle pixel by pixel against the logo's
 * colours and describes the first pixel that fails.
 */
#include "lit_pixels.h"

namespace kalvotest {

namespace {

// Calls `lit(x, y)` for every pixel of `area` (cut to the image; the whole
// image when null) that is not black.
template <typename Lit>
void forEachLit(const QImage &image, const QRect &area, Lit lit)
{
    // Read 32 bits a pixel, whatever the image came in.
    const QImage pixels = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    // Clipping keeps x and y inside the scan lines; an area wholly outside the image yields no
    // calls.
    const QRect inside = (area.isNull() ? pixels.rect() : area) & pixels.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        // Only the RGB bits decide whether a pixel is lit; alpha is masked off.
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((line[x] & 0xFFFFFF) != 0)
                lit(x, y);
    }
}

} // namespace

QRect litRect(const QImage &image, const QRect &area)
{
    QRect rect;
    // The rectangle grows one pixel at a time and stays null when nothing is lit.
    forEachLit(image, area, [&](int x, int y) { rect |= QRect(x, y, 1, 1); });
    return rect;
}

int litPixelCount(const QImage &image, const QRect &area)
{
    int lit = 0;
    forEachLit(image, area, [&](int, int) { ++lit; });
    return lit;
}

QString logoColourFault(const QImage &image, const QRect &logo)
{
    const auto colour = [&](const QPoint &p) {
        return QStringLiteral("#%1").arg(image.pixel(p) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    };
    const auto at = [](const QPoint &p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); };
    // Both corners must be exactly 0xFF0000 before any inner pixel is looked at.
    for (const QPoint &corner : {logo.topLeft(), logo.bottomRight()})
        if ((image.pixel(corner) & 0xFFFFFF) != 0xFF0000u)
            return QStringLiteral("the corner at %1 is %2, not red").arg(at(corner), colour(corner));
    bool white = false;
    for (int y = logo.top(); y <= logo.bottom(); ++y)
        for (int x = logo.left(); x <= logo.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A blend of red and white keeps red at 255 while green and blue rise together, e.g.
            // 0xFF8080 passes but 0xFF8000 fails.
            if (qRed(p) != 255 || qGreen(p) != qBlue(p))
                return QStringLiteral("the pixel at %1 is %2, no blend of red and white")
                    .arg(at(QPoint(x, y)), colour(QPoint(x, y)));
            white = white || (p & 0xFFFFFF) == 0xFFFFFF;
        }
    // An all-red rectangle fails here, because at least one pixel must be 0xFFFFFF.
    return white ? QString() : QStringLiteral("no pixel of the logo at %1, %2 x %3 is white")
                                   .arg(at(logo.topLeft()))
                                   .arg(logo.width())
                                   .arg(logo.height());
}

} // namespace kalvotest
