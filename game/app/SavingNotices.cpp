// The notices about scores that will not be saved.
#include "app/SavingNotices.h"

#include <engine/Notice.h>
#include <engine/Settings.h>
#include <engine/Stage.h>

#include <string>

namespace {
// Turns the settings' state into notices on screen. atStart shows the reason nothing will be
// saved, if there is one; afterFrame polls for a failing write and shows its error at most once
// per object.
constexpr const char* kNoticeFont = "Commons/myFontBlack.ttf";
}

void SavingNotices::atStart(engine::Stage& stage) {
    const std::string& why = stage.settings().notSavingReason();
    if (why.empty()) return;
    engine::showNotice("Scores and settings will not be saved this time:\n" + why, kNoticeFont);
}

void SavingNotices::afterFrame(engine::Stage& stage) {
    if (writeFailureShown_ || !stage.settings().writeFailing()) return;
    const std::string error = stage.settings().lastError();
    if (error.empty()) return; // stored again meanwhile
    // Set only when there is an error to show, so a failure that has already cleared does not use
    // up the one notice.
    writeFailureShown_ = true;
    engine::showNotice("Scores and settings are not being saved:\n" + error, kNoticeFont);
}
