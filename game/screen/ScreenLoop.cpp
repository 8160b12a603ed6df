// The per-frame step (clock, time-out, cleared board, stuck board), scoring, the end-of-level popups
// and moving on to the next screen.
#include "screen/MainGameScreen.h"

#include "data/DataGlobal.h"
#include "screen/LayoutPlace.h"
#include "services/AnalyticsManager.h"
#include "services/Native.h"
#include "services/SoundManager.h"

#include <engine/Action.h>
#include <engine/Log.h>
#include <engine/Stage.h>
#include <engine/Text.h>

#include <utility>

void MainGameScreen::update(float dt) { applyStep(session_.step(dt)); }

// In the session's order: time out, a cleared board, a stuck board.
void MainGameScreen::applyStep(const logic::GameSession::Step& step) {
    timerBar->setPercent(step.timerPercent);
    if (step.lostByTime) loseByTime();
    if (step.won != logic::GameSession::LevelEnd::None) winLevel(step);
    if (step.lostStuck) loseStuck(step.reshufflesExhausted);
    if (step.reshuffled) showReshuffled();
}

void MainGameScreen::fillAndShowLosePopup() {
    engine::require<engine::BitmapText>(losePopup, "Board/Scores", kMainLayout)
        ->setString(engine::format("%i", curScore()));
    engine::require<engine::BitmapText>(losePopup, "Board/BestScore", kMainLayout)
        ->setString(engine::format("%i", bestScore()));
    losePopup->setVisible(true);
}

void MainGameScreen::loseByTime() {
    touchListener->setEnabled(false);
    fillAndShowLosePopup();
    DataGlobal::getInstance()->setCurScore(0);
    unscheduleUpdate();
    hideAllButton();
    AnalyticsManager::setCurrentActionName("Lose");
    showInterstitial();
}

void MainGameScreen::winLevel(const logic::GameSession::Step& step) {
    enableAllButton(false);
    touchListener->setEnabled(false);
    DataGlobal::getInstance()->setCurScore(session_.handedOnScore());
    if (step.won == logic::GameSession::LevelEnd::NextLevel) {
        engine::require<engine::BitmapText>(winPopup, "Board/Scores", kMainLayout)
            ->setString(engine::format("%i", curScore()));
        engine::require<engine::BitmapText>(winPopup, "Board/Bonus", kMainLayout)
            ->setString(engine::format("%i", step.bonus));
        winPopup->setVisible(true);
    } else {
        showCompleteMode(gameMode());
    }
    unscheduleUpdate();
    hideAllButton();
    AnalyticsManager::setCurrentActionName("Win");
    showInterstitial();
}

void MainGameScreen::loseStuck(bool reshufflesExhausted) {
    DataGlobal::getInstance()->setMoveReset(moveReset());
    // Only a wrong move test leaves a board that no reshuffle frees: the game ends instead of hanging.
    if (reshufflesExhausted)
        engine::log("no move after %d reshuffles of a stuck board: the game is lost",
                    logic::GameSession::kMaxReshuffleTries);
    touchListener->setEnabled(false);
    Native::showFullAdsmob();
    fillAndShowLosePopup();
    DataGlobal::getInstance()->setCurScore(0);
    unscheduleUpdate();
}

void MainGameScreen::showReshuffled() {
    DataGlobal::getInstance()->setMoveReset(moveReset());
    layoutWidget<engine::BitmapText>("Move")->setString(engine::format("%i", moveReset()));
    SoundManager::shareInstance()->playSoundEffect("moveto.wav");
    resetTuvo();
}

void MainGameScreen::updateScore() {
    const bool bestRaised = session_.addPairScore();
    showScore(bestRaised);
}

void MainGameScreen::showScore(bool bestRaised) {
    layoutWidget<engine::BitmapText>("Score")->setString(engine::format("%i", curScore()));
    // A record is stored the moment it is made, so that no way of ending the program loses it.
    if (bestRaised) DataGlobal::getInstance()->setBestScoreOf(gameMode(), bestScore());
}

namespace {

constexpr float kCompletionReadAheadSeconds = 1.0f;

const char* completionLayoutOf(const GameMode& mode) {
    return mode == Classic ? "PopUpWinClassic.csb" : "PopUpWinExtend.csb";
}

} // namespace

void MainGameScreen::readCompletionPopupAhead() {
    // A relayout reads it again from the new frame's folder.
    completionAhead_ = nullptr;
    if (level() + 1 != levelCount()) return;
    // A second after the screen is built: not in the frame that builds and draws the whole of it.
    runAction(engine::sequence({engine::delay(kCompletionReadAheadSeconds), engine::call([this] {
                                    completionAhead_ =
                                        engine::loadLayoutOrDie(completionLayoutOf(gameMode()));
                                })}));
}

void MainGameScreen::showCompleteMode(const GameMode& mode) {
    const bool classic = mode == Classic;
    const char* file = completionLayoutOf(mode);
    const char* otherMode = classic ? "Extend" : "Classic";

    engine::RefPtr<engine::Node> popup =
        completionAhead_ && mode == gameMode() ? std::move(completionAhead_) : engine::loadLayoutOrDie(file);
    engine::Node* complete = popup.get();
    layoutNode("PopupsLayer")->addChild(popup);
    // The window centre in the space of the (possibly shifted) layout, as for the first-screen popup;
    // without the shift the popup would sit off-centre on wide windows.
    complete->setPosition(windowCentreInLayout(*this));
    engine::require<engine::BitmapText>(complete, "Board/BestScore", file)
        ->setString(engine::format("%i", bestScore()));
    bindButton(complete, "Board/Replay", &MainGameScreen::touchReplayLose, PressedZoom::On, file);
    bindButton(complete, std::string("Board/") + otherMode,
               classic ? &MainGameScreen::touchExtend : &MainGameScreen::touchClassic, PressedZoom::Off,
               file);
}

void MainGameScreen::touchNext(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent(engine::format("Touch_NextLevel_%d", level()));
    winPopup->setVisible(false);
    DataGlobal* data = DataGlobal::getInstance();
    data->setCurScore(session_.handedOnScore());
    data->setLevel(level());
    destroy();
    engine::Stage::get().replaceScene(scene());
}

void MainGameScreen::touchReplayLose(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    DataGlobal* data = DataGlobal::getInstance();
    AnalyticsManager::logEventWithParameters("Touch_ReplayLose",
                                             {{"mode_game", std::string(gameModeName(data->getModeGame()))}});
    losePopup->setVisible(false);
    data->setLevel(0);
    destroy();
    engine::Stage::get().replaceScene(scene());
}
