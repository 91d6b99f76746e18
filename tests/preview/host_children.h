// What the X server says a host window holds: the preview, once the program
// has put it there, is the host's one viewable child.
#pragma once

#include "xserver.h"

#include <QList>
#include <QPoint>
#include <QRect>

namespace kalvotest {

struct Child
{
    quint32 id = 0;
    QRect geometry; // relative to the parent
    QPoint origin;  // on the root window
};

// The children of `window` as the X server lists them; false when the server
// knows no such window.
bool childrenOf(const XServer &x, quint32 window, QList<Child> &children);

// Waits for the host to hold exactly one viewable child, the preview, and
// returns the child as it stands once shown.
bool waitForPreview(const XServer &x, quint32 host, Child &preview, int timeoutMs = 5000);

} // namespace kalvotest
