// Turns the browser's animation frames into game steps of one fixed length.
#pragma once

class StepClock {
public:
    explicit StepClock(double step, int maxStepsPerFrame = 4) : step_(step), maxSteps_(maxStepsPerFrame) {}
    // The game steps due at `now` (seconds): the time since the last call in whole steps. A frame
    // that comes a little early still gets its step, so a 60 Hz display gives one step a frame;
    // a faster one skips frames. A long gap (a hidden tab) is not caught up.
    int stepsDue(double now);
    // Starts afresh: the next call is one step, as at the first frame (the page woke from sleep,
    // where nothing was owed).
    void restart() {
        last_ = -1;
        owed_ = 0;
    }
    double step() const { return step_; }

private:
    double step_;
    int maxSteps_;
    double last_ = -1;
    double owed_ = 0; // game time not yet stepped; below zero after an early frame
};
