// The browser frame loop's step count.
#include "StepClock.h"

#include <algorithm>
#include <cmath>

int StepClock::stepsDue(double now) {
    if (last_ < 0) {
        last_ = now;
        return 1;
    }
    double elapsed = now - last_;
    last_ = now;
    if (elapsed < 0) return 0;
    if (elapsed > 0.25) {
        // Back from the background: go on from here.
        owed_ = 0;
        return 1;
    }
    owed_ += elapsed;
    // A quarter step of slack absorbs the jitter of the display's frame times.
    const int due = static_cast<int>(std::floor((owed_ + step_ / 4) / step_));
    const int steps = std::clamp(due, 0, maxSteps_);
    owed_ = std::max(owed_ - steps * step_, -step_ / 4);
    if (due > maxSteps_) owed_ = 0; // too far behind: drop the rest rather than race
    return steps;
}
