// The new-game popup and the mode choice: every choice throws this screen away for a fresh one.
#include "screen/MainGameScreen.h"

#include "data/DataGlobal.h"
#include "services/AnalyticsManager.h"

#include <engine/Stage.h>

// Opens the new-game popup over the board. The menu, board touch and both overlays' Resume buttons
// go off while it is up; touchCancelNew switches the same set back on, so a switch added here
// needs its counterpart there.
void MainGameScreen::touchNew(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_NewGame");
    enableAllButton(false);
    layoutNode("NewGame")->setVisible(true);
    touchListener->setEnabled(false);
    layoutWidget<engine::Button>("ReadyLayer/Resume")->setEnabled(false);
    layoutWidget<engine::Button>("PauseLayer/Resume")->setEnabled(false);
}

void MainGameScreen::touchCancelNew(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_CancelNewGame");
    enableAllButton(true);
    layoutNode("NewGame")->setVisible(false);
    touchListener->setEnabled(true);
    // touchNew took both overlays' Resume away; without them a later pause could not be resumed.
    layoutWidget<engine::Button>("ReadyLayer/Resume")->setEnabled(true);
    layoutWidget<engine::Button>("PauseLayer/Resume")->setEnabled(true);
}

void MainGameScreen::touchClassic(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_New_Classic");
    playGameWithMode(Classic);
}

// Shares its whole effect with touchExtendFirst, which the first-screen popup uses; the two differ
// in the event they log.
void MainGameScreen::touchExtend(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_New_Extend");
    playGameWithMode(Extend);
}

void MainGameScreen::touchClassicFirst(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_Classic_First");
    playGameWithMode(Classic);
}

void MainGameScreen::touchExtendFirst(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_Extend_First");
    playGameWithMode(Extend);
}

// Ends this screen's game and starts one in the given mode. The score and mode are stored after
// destroy(), so nothing it saves from the old game can overwrite them.
void MainGameScreen::playGameWithMode(GameMode mode) {
    destroy();
    DataGlobal* data = DataGlobal::getInstance();
    data->setCurScore(0);
    data->setModeGame(mode);
    // The new screen's readGameState takes its score and mode from DataGlobal, so both have to be
    // stored before scene() builds it.
    engine::Stage::get().replaceScene(scene());
    // Written after the new screen's init has raised the count. The next screen then tests 2 > 2
    // in startMusicAndAds and shows no full-screen ad; its init makes the count 3, so the screen
    // after that does.
    if (mode == Classic) data->setCountNew(2);
    AnalyticsManager::setCurrentActionName("NewGame");
    // The interstitial belongs to the new screen.
    if (s_Instance) s_Instance->showInterstitial();
}
