// The notices about scores that will not be saved.
#include "app/SavingNotices.h"

#include <engine/Notice.h>
#include <engine/Settings.h>
#include <engine/Stage.h>

#include <string>

namespace {
constexpr const char* kNoticeFont = "Commons/myFontBlack.ttf";
}

void SavingNotices::showWillNotSave(const std::string& why) {
    engine::showNotice("Scores and settings will not be saved this time:\n" + why, kNoticeFont);
}

void SavingNotices::showNotSaved(const std::string& why) {
    engine::showNotice("Scores and settings are not being saved:\n" + why, kNoticeFont);
}

void SavingNotices::showSetAside(const std::string& why) {
    engine::showNotice("Stored scores and settings could not be read and were set aside:\n" + why,
                       kNoticeFont);
}

void SavingNotices::atStart(engine::Stage& stage) {
    const std::string& why = stage.settings().notSavingReason();
    if (!why.empty()) showWillNotSave(why);
}

void SavingNotices::afterFrame(engine::Stage& stage) {
    if (writeFailureShown_ || !stage.settings().writeFailing()) return;
    const std::string error = stage.settings().lastError();
    if (error.empty()) return; // stored again meanwhile
    writeFailureShown_ = true;
    showNotSaved(error);
}
