/*
 * Locates the dialog's buttons in a screenshot. The black preview is found row by row, and the
 * icon colours are then searched only in the bottom quarter of the window, below the preview. The
 * centre of the matching pixels is shifted by the window's place to give screen coordinates.
 */
#include "dialog_buttons.h"

namespace kalvotest {

namespace {

bool isBlack(QRgb p)
{
    return (p & 0xFFFFFF) == 0;
}

// The centre of the pixels in `area` that pass `test`, or a null point.
QPoint centreOf(const QImage &shot, const QRect &area, const std::function<bool(QRgb)> &test)
{
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(shot.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
    // The union of 1x1 squares stays null only when no pixel matched.
    return found.isNull() ? QPoint() : found.center();
}

} // namespace

QRect previewIn(const QImage &shot)
{
    QRect preview;
    for (int y = 0; y < shot.height(); ++y) {
        int black = 0;
        for (int x = 0; x < shot.width(); ++x)
            black += isBlack(shot.pixel(x, y));
        // More than half the row black guarantees at least one black pixel, so both scans below
        // stop inside the row.
        if (black > shot.width() / 2) {
            int left = 0;
            while (!isBlack(shot.pixel(left, y)))
                ++left;
            int right = shot.width() - 1;
            while (!isBlack(shot.pixel(right, y)))
                --right;
            preview |= QRect(QPoint(left, y), QPoint(right, y));
        }
    }
    return preview;
}

bool isCancelIcon(QRgb p)
{
    return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60;
}

bool isOkIcon(QRgb p)
{
    return qGreen(p) >= qRed(p) + 8 && qGreen(p) >= qBlue(p) + 20 && qGreen(p) < 200;
}

QPoint buttonOnScreen(const XServer &x, const QString &window, const QRect &geometry,
                      const std::function<bool(QRgb)> &icon)
{
    const QImage shot = x.screenshot(window.toUInt());
    const QRect preview = previewIn(shot);
    if (preview.isNull())
        return QPoint();
    const QRect below(0, shot.height() * 3 / 4, shot.width(), shot.height() / 4);
    // The search starts below the preview when the preview reaches into the bottom quarter. For
    // example, with height 400 and the preview's bottom at 319, the search starts at row 320, not
    // 300.
    const QPoint at = centreOf(shot, below.adjusted(0, qMax(0, preview.bottom() + 1 - below.top()), 0, 0), icon);
    return at.isNull() ? at : at + geometry.topLeft();
}

} // namespace kalvotest
