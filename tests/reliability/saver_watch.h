// Watching a running Kalvo program from outside, as the reliability tests do:
// its windows on the X server, what it shows, how it ends.
#pragma once

#include "kalvo_run.h"
#include "xserver.h"

#include <QImage>
#include <QRect>
#include <QStringList>

namespace kalvotest {

// The ids of the program's visible windows once there are at least `count`;
// fewer when they did not all appear in time (or the program ended).
QStringList visibleWindows(const XServer &x, KalvoRun &run, int count = 1, int timeoutMs = 20000);

// How many pixels of `area` are not black.
int litPixels(const QImage &shot, const QRect &area);

// Presses a key on the X server and waits for the program to end; its exit
// code, or -1 when it did not end in time or crashed.
int endWithKeyPress(const XServer &x, KalvoRun &run, int timeoutMs = 5000);

// The first line of a sanitizer report in the program's error output, or an
// empty string when there is none.
QString sanitizerReport(const QByteArray &errors);

} // namespace kalvotest
