// The high-score popup, the exit popup and the rate-or-quit dialog built behind its "OK".
#include "screen/MainGameScreen.h"

#include "data/DataGlobal.h"
#include "screen/DialogStyle.h"
#include "screen/LayoutPlace.h"
#include "services/AnalyticsManager.h"
#include "services/Native.h"

#include <engine/Log.h>
#include <engine/Sprite.h>
#include <engine/Stage.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

namespace {
// Where the first-screen popup waits while the exit popup is over it: far outside any window.
constexpr engine::Vec2 kOutOfSight{50000, 50000};
} // namespace

// Both modes' records are read from the store at each opening. showScore stores a record as soon
// as it is made, so one from the level in play is already included.
void MainGameScreen::touchTop(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_Top");
    enableAllButton(false);
    highScorePopup->setVisible(true);
    touchListener->setEnabled(false);
    DataGlobal* data = DataGlobal::getInstance();
    engine::require<engine::BitmapText>(highScorePopup, "Board/Classic", kMainLayout)
        ->setString(engine::format("%i", data->getBestScore()));
    engine::require<engine::BitmapText>(highScorePopup, "Board/Extend", kMainLayout)
        ->setString(engine::format("%i", data->getBestScoreExtend()));
}

void MainGameScreen::touchOkHigh(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_Hide_Top");
    enableAllButton(true);
    highScorePopup->setVisible(false);
    touchListener->setEnabled(true);
}

// Takes down what is running, for closeExitPopup to restore: the step, board touch and the menu.
// The New button stands for the whole menu, as enableAllButton switches the group together. The
// values are listed in the order of the struct's fields.
MainGameScreen::RunningSwitches MainGameScreen::runningSwitches() const {
    return {isUpdateScheduled(), touchListener->isEnabled(),
            engine::require<engine::Button>(rootNode, "New", kMainLayout)->isEnabled()};
}

void MainGameScreen::touchExit(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_Exit");
    // Taken before the lines below switch things off; taken later, it would record a stopped game
    // and Cancel would leave the level frozen.
    switchesBeforeExit_ = runningSwitches();
    isShowExit = true;
    enableAllButton(false);
    layoutNode("ExitPopup")->setVisible(true);
    touchListener->setEnabled(false);
    unscheduleUpdate();
}

// Does the work of touchExit for the case where an overlay or another popup may already be up. It
// also raises the exit popup and disables the buttons of what lies under it.
void MainGameScreen::openExitPopupOverOverlay() {
    switchesBeforeExit_ = runningSwitches();
    isShowExit = true;
    enableAllButton(false);
    engine::Node* exit = layoutNode("ExitPopup");
    // Above the first-screen popup, which has order 99 under the same root.
    exit->setLocalZOrder(1000);
    exit->setVisible(true);
    touchListener->setEnabled(false);
    unscheduleUpdate();
    // The covered popup stays visible, so its button has to be disabled on its own or it could
    // still act from beneath. closeExitPopup gives it back.
    if (readyLayer->isVisible()) readyResumeButton->setEnabled(false);
    if (winPopup->isVisible()) nextWinButton->setEnabled(false);
    if (losePopup->isVisible()) replayLoseButton->setEnabled(false);
    if (firstTimePopup->isVisible()) {
        // Moved away, not hidden: pauseGame and closeExitPopup still ask whether it is visible,
        // and relayout recognises this state by the position.
        firstTimePopup->setPosition(kOutOfSight);
        classicFirstButton->setEnabled(false);
        extendFirstButton->setEnabled(false);
    }
}

// Back to the screen as it was when the exit popup opened: a running level runs on, while the ready
// overlay, the first-screen popup or an end-of-level popup keep the clock, the menu and the board
// stopped. A pause taken while the exit popup was up stands.
void MainGameScreen::closeExitPopup() {
    // With the pause overlay up, the saved switches are passed over for the defaults, so the level
    // does not start running under the pause; resumeFromPause starts it later.
    const RunningSwitches before = pauseLayer->isVisible() ? RunningSwitches{} : switchesBeforeExit_;
    isShowExit = false;
    enableAllButton(before.menu);
    layoutNode("ExitPopup")->setVisible(false);
    touchListener->setEnabled(before.boardTouch);
    // Opened from a running level, the saved step is true and the clock goes on. Opened over the
    // ready overlay it is false, and the clock waits for hideReady.
    if (before.step) scheduleUpdate();
    if (winPopup->isVisible())
        nextWinButton->setEnabled(true);
    else if (losePopup->isVisible())
        replayLoseButton->setEnabled(true);
    else if (readyLayer->isVisible())
        readyResumeButton->setEnabled(true);
    // Apart from the chain above because this popup needs its place back as well as its buttons.
    // The centre is worked out anew, since the window may have changed meanwhile.
    if (firstTimePopup->isVisible()) {
        firstTimePopup->setPosition(windowCentreInLayout(*this));
        classicFirstButton->setEnabled(true);
        extendFirstButton->setEnabled(true);
    }
}

void MainGameScreen::touchCancel(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    closeExitPopup();
}

// OK does not quit yet: it puts up a dialog with Rate and Quit, and touchQuit ends the game. The
// dialog's parts are children of the screen, not of the layout, so a relayout keeps them and
// shifts them with the window's centre.
void MainGameScreen::touchOk(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_Exit_OK");
    const float w = winSize.width, h = winSize.height;

    // The dialog's parts share order 0 and are drawn in the order they are added, so the panel has
    // to go in first or it would dim the dialog too.
    addChild(dialog::dimmingPanel(winSize), 0);

    engine::RefPtr<engine::Sprite> board = engine::Sprite::createFromFile("Commons/board.png");
    if (!board) board = engine::Sprite::create(); // the loader has reported the missing image
    board->setScaleX(1.2f);
    board->setScaleY(0.7f);
    board->setPosition(w / 2, h / 2);
    addChild(board, 0);

    engine::RefPtr<engine::Label> message =
        dialog::label("Please rate 5 stars to\nmake the game better!", 40);
    message->setPosition(w / 2, h / 2 + 100);
    addChild(message, 0);

    engine::RefPtr<engine::Button> rate = engine::Button::create("Commons/rate_1.png");
    // The handler is set directly because bindButton finds its button by path in a layout, and
    // this one is built in code.
    rate->setHandler([this](engine::Node* s, engine::TouchPhase p) { touchRate(s, p); });
    rate->setName(kDialogRateName);
    // Rate and Quit sit 110 either side of the centre and 70 below it. In a window of 720 by 1280
    // that is (250, 570) for Rate and (470, 570) for Quit, with the message at (360, 740).
    rate->setPosition(w / 2 - 110, h / 2 - 70);
    addChild(rate, 0);

    engine::RefPtr<engine::Button> quit = engine::Button::create("Commons/quit_1.png");
    quit->setHandler([this](engine::Node* s, engine::TouchPhase p) { touchQuit(s, p); });
    quit->setName(kDialogQuitName);
    quit->setPosition(w / 2 + 110, h / 2 - 70);
    addChild(quit, 0);

    // Only the popup goes. The clock, the menu and board touch stay off as the exit popup left
    // them, so the game stands still behind the dialog.
    layoutNode("ExitPopup")->setVisible(false);
    isShowRate = true;
}

// Serves both the menu's Rate button and the dialog's. The dialog is not closed, so Quit is still
// there afterwards.
void MainGameScreen::touchRate(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (!buttonActs(phase)) return;
    AnalyticsManager::logEvent("Touch_RATE_OK");
    Native::rateGame();
}

// No click: the game is about to end.
void MainGameScreen::touchQuit(engine::Node* sender, engine::TouchPhase phase) {
    (void)sender;
    if (phase != engine::TouchPhase::Ended) return;
    AnalyticsManager::logEvent("Touch_RATE_Quit");
    quitGame();
}

void MainGameScreen::quitGame() { engine::Stage::get().end(); }
