// The per-frame step (clock, time-out, cleared board, stuck board), scoring, the end-of-level popups
// and moving on to the next screen.
#include "screen/MainGameScreen.h"

#include "data/DataGlobal.h"
#include "screen/LayoutPlace.h"
#include "services/AnalyticsManager.h"
#include "services/Native.h"
#include "services/SoundManager.h"

#include <engine/Log.h>
#include <engine/Stage.h>
#include <engine/Text.h>

namespace {
constexpr int kPointsPerPair = 20;

// A record is stored the moment it is made, so that no way of ending the program loses it.
void storeBestScore(GameMode mode, int score) {
    DataGlobal* data = DataGlobal::getInstance();
    if (mode == Classic)
        data->setBestScore(score);
    else
        data->setBestScoreExtend(score);
}
} // namespace

void MainGameScreen::update(float dt) {
    timeLeft = timeLeft - dt;
    const float percent = timeLeft * 100 / timeTotal;
    timerBar->setPercent(percent);

    // The last pair went in a touch handler, while the clock was still running: a board found cleared
    // wins the level even when this same frame also takes the clock to zero.
    const bool cleared = !isLevelComplete && isBoardCreated && listTuvo.empty();
    if (!isGameOver && percent <= 0 && !cleared) loseByTime();
    if (cleared && !isGameOver) winLevel();
    if (!isAvailable() && moveReset >= 0) spendReshuffle();
}

int MainGameScreen::handedOnScore() const {
    return static_cast<int>(static_cast<float>(curScore) + timeTotal - timeLeft);
}

void MainGameScreen::fillAndShowLosePopup() {
    engine::require<engine::BitmapText>(losePopup, "Board/Scores", kMainLayout)
        ->setString(engine::format("%i", curScore));
    engine::require<engine::BitmapText>(losePopup, "Board/BestScore", kMainLayout)
        ->setString(engine::format("%i", bestScore));
    losePopup->setVisible(true);
}

void MainGameScreen::loseByTime() {
    isGameOver = true;
    touchListener->setEnabled(false);
    fillAndShowLosePopup();
    level = 0;
    DataGlobal::getInstance()->setCurScore(0);
    unscheduleUpdate();
    hideAllButton();
    AnalyticsManager::setCurrentActionName("Lose");
    showInterstitial();
}

void MainGameScreen::winLevel() {
    enableAllButton(false);
    isLevelComplete = true;
    touchListener->setEnabled(false);
    DataGlobal::getInstance()->setCurScore(handedOnScore());
    if (level < levelCount - 1) {
        const int bonus = static_cast<int>(timeTotal - timeLeft);
        engine::require<engine::BitmapText>(winPopup, "Board/Scores", kMainLayout)
            ->setString(engine::format("%i", curScore));
        engine::require<engine::BitmapText>(winPopup, "Board/Bonus", kMainLayout)
            ->setString(engine::format("%i", bonus));
        winPopup->setVisible(true);
        level = level + 1;
    } else {
        showCompleteMode(gameMode);
    }
    unscheduleUpdate();
    hideAllButton();
    AnalyticsManager::setCurrentActionName("Win");
    showInterstitial();
}

void MainGameScreen::spendReshuffle() {
    moveReset = moveReset - 1;
    DataGlobal::getInstance()->setMoveReset(moveReset);
    if (moveReset < 0) {
        isGameOver = true;
        touchListener->setEnabled(false);
        Native::showFullAdsmob();
        fillAndShowLosePopup();
        level = 0;
        DataGlobal::getInstance()->setCurScore(0);
        unscheduleUpdate();
        return;
    }
    layoutWidget<engine::BitmapText>("Move")->setString(engine::format("%i", moveReset));
    do {
        resetBoard();
    } while (!isAvailable());
}

void MainGameScreen::updateScore() {
    curScore = curScore + kPointsPerPair;
    layoutWidget<engine::BitmapText>("Score")->setString(engine::format("%i", curScore));
    if (curScore > bestScore) {
        bestScore = curScore;
        storeBestScore(gameMode, bestScore);
    }
}

void MainGameScreen::showCompleteMode(const GameMode& mode) {
    const bool classic = mode == Classic;
    const char* file = classic ? "PopUpWinClassic.csb" : "PopUpWinExtend.csb";
    const char* otherMode = classic ? "Extend" : "Classic";

    engine::RefPtr<engine::Node> popup = engine::loadLayoutOrDie(file);
    engine::Node* complete = popup.get();
    layoutNode("PopupsLayer")->addChild(popup);
    // The window centre in the space of the (possibly shifted) layout, as for the first-screen popup;
    // without the shift the popup would sit off-centre on wide windows.
    complete->setPosition(windowCentreInLayout(*this));
    engine::require<engine::BitmapText>(complete, "Board/BestScore", file)
        ->setString(engine::format("%i", bestScore));
    bindButton(complete, "Board/Replay", &MainGameScreen::touchReplayLose, PressedZoom::On, file);
    bindButton(complete, std::string("Board/") + otherMode,
               classic ? &MainGameScreen::touchExtend : &MainGameScreen::touchClassic, PressedZoom::Off,
               file);
}

void MainGameScreen::touchNext(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent(engine::format("Touch_NextLevel_%d", level));
    winPopup->setVisible(false);
    DataGlobal* data = DataGlobal::getInstance();
    data->setCurScore(handedOnScore());
    data->setLevel(level);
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
