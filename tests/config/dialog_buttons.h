// Where the configuration dialog's OK and Cancel buttons are on the screen,
// found in a screenshot of the dialog's window as a user finds them: by their
// icons, below the black preview.
#pragma once

#include "xserver.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <functional>

namespace kalvotest {

// The preview: the rows and columns of the window that are mostly black.
QRect previewIn(const QImage &shot);

// The style's standard icons on the two buttons: a red cross on Cancel, an
// olive tick on OK. Nothing else below the preview has either colour.
bool isCancelIcon(QRgb p);
bool isOkIcon(QRgb p);

// The centre, on the screen, of the button below the preview whose icon's
// pixels pass `icon`; a null point when there is none. `window` is the
// dialog's id, `geometry` its place on the screen.
QPoint buttonOnScreen(const XServer &x, const QString &window, const QRect &geometry,
                      const std::function<bool(QRgb)> &icon);

} // namespace kalvotest
