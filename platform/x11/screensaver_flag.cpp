/*
 * Counts every announcement that a screensaver runs or stops, in two process-wide counters that
 * tests read.
 */
#include "platform/platform.h"
#include "platform/x11/screensaver_flag.h"

namespace {
int sets = 0;
int clears = 0;
} // namespace

namespace platform {

void setScreensaverRunning(bool running)
{
    ++(running ? sets : clears);
}

namespace x11 {
int screensaverSets() { return sets; }
int screensaverClears() { return clears; }
} // namespace x11

} // namespace platform
