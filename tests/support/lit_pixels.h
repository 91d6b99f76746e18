// What a screenshot or a frame shows where it is not black: the program draws
// its logo on black, so these pixels are the logo (and whatever else it drew).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace kalvotest {

// The smallest rectangle holding every pixel of `area` that is not black; a
// null area stands for the whole image, and an area reaching out of the image
// is cut to it.
QRect litRect(const QImage &image, const QRect &area = QRect());

// How many pixels of `area` are not black (`area` as for litRect).
int litPixelCount(const QImage &image, const QRect &area = QRect());

// Whether `logo` of `image` shows the logo in its colours: a red ground, a
// white emblem, and nothing else but their blends. Its corners pure red; in
// every pixel red full and green equal to blue; some pixel white. An empty
// string when it does; otherwise what is wrong, naming the first pixel that
// is.
QString logoColourFault(const QImage &image, const QRect &logo);

} // namespace kalvotest
