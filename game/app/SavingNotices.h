// The window's word to a player whose scores will not be kept: once at start when the settings
// file must not be written, once more when a later write fails. Both front ends show the same.
#pragma once

#include <string>

namespace engine {
class Stage;
}

class SavingNotices {
public:
    // After the launch: says so when nothing will be saved this run.
    static void atStart(engine::Stage& stage);
    // Each frame: the first failed write is said once (stderr or the console has every one).
    void afterFrame(engine::Stage& stage);
    // The two notices, for a front end that keeps the data elsewhere too (the browser's storage):
    // nothing will be saved this run, and a write that did not reach the storage.
    static void showWillNotSave(const std::string& why);
    static void showNotSaved(const std::string& why);
    // Stored data that could not be read was put aside and the game starts afresh.
    static void showSetAside(const std::string& why);

private:
    bool writeFailureShown_ = false;
};
