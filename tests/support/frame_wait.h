// Waiting for what a running Kalvo program shows, instead of sleeping for as
// long as it should take: the screen polled until it shows what is wanted,
// and the program held still right after a given frame step, so that its
// frame can be read off the screen at leisure.
#pragma once

#include "kalvo_run.h"
#include "step_counter.h"
#include "xserver.h"

#include <QImage>
#include <QRect>
#include <QStringList>

#include <functional>

namespace kalvotest {

// Screenshots of `area` of the screen, one after another, until `done`
// holds for one or `timeoutMs` has passed; the last one taken (null when
// none could be).
QImage screenshotWhen(const XServer &x, const QRect &area, const std::function<bool(const QImage &)> &done,
                      int timeoutMs = 10000);

// Waits until the keyboard's focus is on one of `windows` (ids as xdotool
// gives them): a window shown full-screen takes it once it is up, and from
// then on it is ready for input.
bool waitForFocus(const XServer &x, const QStringList &windows, int timeoutMs = 10000);

// Waits until the program's main thread has slept in its event loop's wait
// for the next event, using no processor time, for `quietMs`: it has done all
// it had to. A program that ticks gets there only between its ticks.
bool waitForIdle(KalvoRun &run, int quietMs = 100, int timeoutMs = 20000);

// Waits for the program's frame step number `step`, and stops the program
// (SIGSTOP) once it has shown that step's frame and waits for the next one,
// which comes `intervalMs` after it (a second or more leaves time enough). An
// empty string, with the program stopped, when `shown`, asked while it stands
// still, finds the step's frame on the screen; otherwise, with the program
// running, what went wrong: it did not get there in time, ended, had gone
// past that step or did not show its frame.
QString holdAtStep(KalvoRun &run, const StepCounter &counter, quint64 step, int intervalMs,
                   const std::function<bool()> &shown, int timeoutMs = 20000);

// Lets a program stopped by holdAtStep run on.
void resume(KalvoRun &run);

} // namespace kalvotest
