// The ready and pause overlays, the menu buttons as a group, and the dimming panel behind popups.
#include "screen/DialogStyle.h"
#include "screen/MainGameScreen.h"
#include "screen/MenuButtons.h"

#include "data/DataGlobal.h"
#include "services/AnalyticsManager.h"

#include <engine/Log.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

namespace {
// Below the default order of 0, so a button given this is drawn beneath its siblings in the
// layout.
constexpr int kBehindEverything = -2;
} // namespace

// The order of -1 puts the panel under the popup's own content but over what lies behind the
// popup.
void MainGameScreen::addBackgroudBlack(engine::Node* node) {
    node->addChild(dialog::dimmingPanel(winSize), -1);
}

// The menu is switched as one group. runningSwitches relies on this when it reads a single button
// to learn the state of them all.
void MainGameScreen::enableAllButton(bool enable) {
    for (const char* name : kMenuButtons)
        layoutWidget<engine::Button>(name)->setEnabled(enable);
}

// The buttons stay visible and are only moved back in the drawing order. carryState copies that
// order, so they are still behind after a relayout.
void MainGameScreen::hideAllButton() {
    for (const char* name : kMenuButtons)
        layoutNode(name)->setLocalZOrder(kBehindEverything);
}

// Puts the ready overlay over a dealt board and holds the game until hideReady. Levels count from
// 0 inside the game and from 1 on screen, so level 0 reads as 1.
void MainGameScreen::showReady() {
    isShowReady = true;
    enableAllButton(false);
    engine::Node* ready = layoutNode("ReadyLayer");
    setOverlayShown(ready, true);
    touchListener->setEnabled(false);
    bindButton(ready, "Resume", &MainGameScreen::touchReady, PressedZoom::On);
    engine::require<engine::TextWidget>(ready, "Levels", kMainLayout)
        ->setString(engine::format("%i", level() + 1));
    engine::require<engine::TextWidget>(ready, "Mode", kMainLayout)
        ->setString(gameMode() == Classic ? "CLASSIC" : "EXTEND");
    // dealAndShowReady has just scheduled the step; taking it off here keeps the level's time from
    // running before the player taps Resume.
    unscheduleUpdate();
}

void MainGameScreen::hideReady() {
    isShowReady = false;
    enableAllButton(true);
    setOverlayShown(layoutNode("ReadyLayer"), false);
    touchListener->setEnabled(true);
    scheduleUpdate();
}

void MainGameScreen::touchReady(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEventWithParameters(
        "Touch_Ready", {{"mode_game", std::string(gameModeName(DataGlobal::getInstance()->getModeGame()))}});
    hideReady();
}

// Stops the clock, the menu and the board without logging or ads, which touchPause adds for the
// button.
void MainGameScreen::pauseGame() {
    // A pause over one of these states would end in resumeFromPause, which would start the clock
    // and the board again beneath the popup.
    if (isGameOver() || isLevelComplete() || firstTimePopup->isVisible() || newGamePopup->isVisible()) return;
    enableAllButton(false);
    setOverlayShown(layoutNode("PauseLayer"), true);
    touchListener->setEnabled(false);
    unscheduleUpdate();
}

void MainGameScreen::touchPause(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_Pause");
    pauseGame();
    AnalyticsManager::setCurrentActionName("Pause_KeyBack");
    showInterstitial();
}

// Switches everything on without recalling what was on before. It relies on the guard in
// pauseGame, which lets no pause start over a finished game or a mode choice.
void MainGameScreen::resumeFromPause() {
    enableAllButton(true);
    setOverlayShown(layoutNode("PauseLayer"), false);
    touchListener->setEnabled(true);
    scheduleUpdate();
}

void MainGameScreen::touchResume(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_Resume");
    resumeFromPause();
}
