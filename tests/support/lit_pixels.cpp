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
    const QRect inside = (area.isNull() ? pixels.rect() : area) & pixels.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((line[x] & 0xFFFFFF) != 0)
                lit(x, y);
    }
}

} // namespace

QRect litRect(const QImage &image, const QRect &area)
{
    QRect rect;
    forEachLit(image, area, [&](int x, int y) { rect |= QRect(x, y, 1, 1); });
    return rect;
}

int litPixelCount(const QImage &image, const QRect &area)
{
    int lit = 0;
    forEachLit(image, area, [&](int, int) { ++lit; });
    return lit;
}

} // namespace kalvotest
