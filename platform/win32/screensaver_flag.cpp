#include "platform/platform.h"

#include <windows.h>

namespace platform {

void setScreensaverRunning(bool running)
{
    // The result is of no use to the saver: it runs the same either way.
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, nullptr, 0);
}

} // namespace platform
