// The number of frame steps a Kalvo program has run so far, read from outside
// while it runs (see step_counter_preload.cpp): every step draws the logo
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
    // Logo drawings so far: the steps of all the program's windows together.
    quint64 count() const;

private:
    QTemporaryFile file;
    bool valid = false;
};

} // namespace kalvotest
