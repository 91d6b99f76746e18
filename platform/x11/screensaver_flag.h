// X11 has no system-wide "a screensaver is running" switch that a client sets,
// so this backend keeps the announcements as process state that tests read.
#pragma once

namespace platform::x11 {

// Number of times the flag has been set, and cleared, since the process began.
int screensaverSets();
int screensaverClears();

} // namespace platform::x11
