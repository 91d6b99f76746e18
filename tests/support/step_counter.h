// The number of frame steps a Kalvo program has run so far, read from outside
// while it runs (see step_counter_preload.cpp): every step clears the frame
// through Qt once, and that call is counted.
#pragma once

#include "kalvo_run.h"

#include <QTemporaryFile>

namespace kalvotest {

class StepCounter
{
public:
    StepCounter();

    bool isValid() const { return valid; }
    // Makes the program count its steps into this counter; before start().
    void attach(KalvoRun &run) const;
    // Frame clears so far: the steps of every window, plus one for each frame
    // buffer that was created.
    quint64 count() const;

private:
    QTemporaryFile file;
    bool valid = false;
};

} // namespace kalvotest
