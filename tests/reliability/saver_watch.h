// Watching a running Kalvo program from outside, as the reliability tests do:
// its windows on the X server, how it ends, what it reports.
#pragma once

#include "kalvo_run.h"
#include "xserver.h"

#include <QStringList>

namespace kalvotest {

// The ids of the program's visible windows once there are at least `count`;
// fewer when they did not all appear in time (or the program ended).
QStringList visibleWindows(const XServer &x, KalvoRun &run, int count = 1, int timeoutMs = 20000);

// Presses a key on the X server and waits for the program to end; its exit
// code, or -1 when it did not end in time or crashed.
int endWithKeyPress(const XServer &x, KalvoRun &run, int timeoutMs = 5000);

// The first line of a sanitizer report in the program's error output, or an
// empty string when there is none.
QString sanitizerReport(const QByteArray &errors);

} // namespace kalvotest
