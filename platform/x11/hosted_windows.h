// Our windows that live inside another client's window. The X server destroys
// such a window together with its host, at any moment and without asking us;
// the toolkit does not know and goes on addressing it: the paint of the tick
// that was already on its way, the unmap when the preview closes, the destroy
// when it is deleted. Each would come back as an X error, which the toolkit
// prints. Nothing we could send beforehand can prevent that race, so once the
// server has reported a hosted window destroyed, the errors that name it are
// expected and dropped: only those, only for that window.
#pragma once

#include <xcb/xcb.h>

namespace platform::x11 {

// Starts watching `window`, which has just been placed in another client's
// window, on the toolkit's connection.
void watchHostedWindow(xcb_window_t window);

} // namespace platform::x11
