// The back key: closes the popup that is up, toggles the exit popup over the mode choice and the
// ready overlay, pauses and resumes play, and ends the game from the rate-or-quit dialog.
#include "screen/MainGameScreen.h"

#include "screen/KeyboardFocus.h"
#include "services/AnalyticsManager.h"

bool MainGameScreen::onKeyPressed(engine::KeyCode key, engine::KeyRepeat repeat) {
    return keyboardFocus_ && keyboardFocus_->keyPressed(key, repeat);
}

void MainGameScreen::onKeyReleased(engine::KeyCode key) {
    // The keys of keyboard play belong to the focus; every other key is reported as a back press.
    if (keyboardFocus_ && keyboardFocus_->keyReleased(key)) return;
    AnalyticsManager::logEvent("Touch_Back");
    if (key != engine::KeyCode::Back) return;

    if (isShowRate) {
        quitGame();
        AnalyticsManager::logEvent("Touch_Back_Quit");
        return;
    }
    if (newGamePopup->isVisible()) {
        AnalyticsManager::logEvent("Touch_Back_NewGame");
        enableAllButton(true);
        layoutNode("NewGame")->setVisible(false);
        touchListener->setEnabled(true);
        scheduleUpdate();
        // As with the popup's own "Cancel": give both overlays their Resume back.
        readyResumeButton->setEnabled(true);
        layoutWidget<engine::Button>("PauseLayer/Resume")->setEnabled(true);
        return;
    }
    if (highScorePopup->isVisible()) {
        AnalyticsManager::logEvent("Touch_Back_Top");
        enableAllButton(true);
        highScorePopup->setVisible(false);
        touchListener->setEnabled(true);
        return;
    }
    const bool overModeChoiceOrReady = firstTimePopup->isVisible() || isShowReady;
    if (overModeChoiceOrReady && isShowExit) {
        AnalyticsManager::logEvent("Touch_Back_Hide_Exit");
        closeExitPopup();
        return;
    }
    if (overModeChoiceOrReady) {
        AnalyticsManager::logEvent("Touch_Back_Show_Exit");
        openExitPopupOverOverlay();
        return;
    }
    if (pauseLayer->isVisible()) {
        AnalyticsManager::logEvent("Touch_Back_Hide_Pause");
        resumeFromPause();
        return;
    }
    AnalyticsManager::logEvent("Touch_Back_Show_Pause");
    pauseGame();
    AnalyticsManager::setCurrentActionName("Pause_Back");
    showInterstitial();
}
