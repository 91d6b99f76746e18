// The few operating-system services the screensaver needs beyond the toolkit.
//
// This header is deliberately free of Qt types: window handles travel as plain
// integers, so that each backend (Win32, X11) can be built and tested on its
// own. Exactly one backend is compiled into a build; CMake chooses it.
#pragma once

#include <cstdint>

namespace platform {

// Tells the system that a screensaver is (or is no longer) running. Each saver
// window announces itself when it is created and withdraws when destroyed; the
// outcome is never needed, so nothing is returned.
void setScreensaverRunning(bool running);

} // namespace platform
