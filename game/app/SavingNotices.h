// The window's word to a player whose scores will not be kept: once at start when the settings
// file must not be written, once more when a later write fails. Both front ends show the same.
#pragma once

namespace engine {
class Stage;
}

class SavingNotices {
public:
    // After the launch: says so when nothing will be saved this run.
    static void atStart(engine::Stage& stage);
    // Each frame: the first failed write is said once (stderr or the console has every one).
    void afterFrame(engine::Stage& stage);

private:
    bool writeFailureShown_ = false;
};
