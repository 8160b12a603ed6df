// The browser loop's step clock: one game step per 60 Hz frame despite jitter, the right share
// on faster and slower displays, and no race to catch up after a pause.
#include "StepClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kStep = 1.0 / 60.0;

// Steps given for frames at the times in `frameTimes` (the first call starts the clock).
std::vector<int> stepsAt(StepClock& clock, const std::vector<double>& frameTimes) {
    std::vector<int> steps;
    for (double t : frameTimes)
        steps.push_back(clock.stepsDue(t));
    return steps;
}

int totalSteps(double hz, double seconds, double jitter = 0) {
    StepClock clock(kStep);
    int total = 0;
    const int frames = static_cast<int>(seconds * hz);
    for (int i = 0; i <= frames; ++i) {
        const double wobble = (i % 2 ? jitter : -jitter);
        total += clock.stepsDue(10 + i / hz + (i == 0 || i == frames ? 0 : wobble));
    }
    return total;
}

} // namespace

TEST(StepClock, OneStepAFrameAtSixtyHertzEvenWithJitter) {
    StepClock clock(kStep);
    // Frames 2 ms early and late by turns.
    EXPECT_EQ(stepsAt(clock, {5.0, 5.0 + kStep - 0.002, 5.0 + 2 * kStep + 0.002, 5.0 + 3 * kStep - 0.002,
                              5.0 + 4 * kStep}),
              (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST(StepClock, GameTimeFollowsTheClockOnAnyDisplay) {
    // Ten seconds are 600 steps whether the display runs at 30, 60, 75, 120 or 144 Hz.
    for (double hz : {30.0, 60.0, 75.0, 120.0, 144.0})
        EXPECT_NEAR(totalSteps(hz, 10), 601, 2) << hz;
    EXPECT_NEAR(totalSteps(60, 10, 0.003), 601, 2);
}

TEST(StepClock, ALateFrameCatchesUpWithinTheLimit) {
    StepClock clock(kStep, 4);
    EXPECT_EQ(clock.stepsDue(1.0), 1);
    EXPECT_EQ(clock.stepsDue(1.0 + 3 * kStep), 3);
    // Far behind: at most four, and the rest is dropped rather than raced through later.
    EXPECT_EQ(clock.stepsDue(1.0 + 3 * kStep + 0.2), 4);
    EXPECT_EQ(clock.stepsDue(1.0 + 3 * kStep + 0.2 + kStep), 1);
}

TEST(StepClock, APauseIsNotCaughtUpAndTimeNeverRunsBackwards) {
    StepClock clock(kStep);
    clock.stepsDue(1.0);
    EXPECT_EQ(clock.stepsDue(31.0), 1); // a tab in the background for half a minute
    EXPECT_EQ(clock.stepsDue(31.0 + kStep), 1);
    EXPECT_EQ(clock.stepsDue(30.0), 0);
}

TEST(StepClock, AfterASleepTheFirstFrameIsOneStep) {
    StepClock clock(kStep, 8);
    clock.stepsDue(1.0);
    clock.stepsDue(1.0 + kStep * 0.9); // a little owed
    // The page slept 0.2 s with nothing to do: waking does not race through the time it slept.
    clock.restart();
    EXPECT_EQ(clock.stepsDue(1.2), 1);
    EXPECT_EQ(clock.stepsDue(1.2 + kStep), 1);
}
