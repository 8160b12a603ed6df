// Building a screen: layouts, look-ups, bindings, labels, input, music and ads, then the board and
// the ready overlay (or, on the first screen of the process, the mode choice).
#include "screen/MainGameScreen.h"

#include "data/DataGlobal.h"
#include "rules/ModeRules.h"
#include "screen/DialogStyle.h"
#include "screen/KeyboardFocus.h"
#include "screen/LayoutPlace.h"
#include "services/Native.h"
#include "services/SoundManager.h"

#include <engine/Log.h>
#include <engine/Stage.h>
#include <engine/Text.h>

namespace {

constexpr const char* kFirstTimeLayout = "NewGamePopupFirstTime.csb";
constexpr engine::Color4B kLoseTitleColor{172, 227, 96, 255};
// Orders the win and lose popups among the children of PopupsLayer only. It does not compare with
// the first-screen popup's order, which counts among the root's children.
constexpr int kPopupZ = 9000000;
constexpr int kFirstTimePopupZ = 99;

} // namespace

// The set-up, step by step in the order the screen is built.
bool MainGameScreen::init() {
    // A failed base layer ends the set-up before music, ads or stored state are touched.
    if (!engine::Layer::init()) return false;
    setKeyboardEnabled(true);
    startMusicAndAds();
    // Comes before buildLayout, which places the root and sizes the dimming panels from winSize.
    fitToWindow();
    installTouchListener();
    // The layout is filled from the session (background, level label, score, reshuffles), so the
    // session has to begin first.
    readGameState();
    buildLayout();
    DataGlobal* data = DataGlobal::getInstance();
    // Raised after startMusicAndAds has tested it, so that test sees the number of screens before
    // this one. Starting from 0, the first three screens see 0, 1 and 2 and show no full-screen
    // ad; the fourth sees 3 and does.
    data->setCountNew(data->getCountNew() + 1);
    // Made once here and not in buildLayout: a relayout keeps this object and relinks it to the
    // new nodes.
    keyboardFocus_ = std::make_unique<KeyboardFocus>(*this);

    // No board is dealt on this path and the step is not scheduled. Either choice goes through
    // playGameWithMode, which replaces the screen.
    if (data->getIsFistTime()) {
        showFirstTimeModeChoice();
        return true;
    }
    dealAndShowReady();
    return true;
}

void MainGameScreen::startMusicAndAds() {
    SoundManager::shareInstance()->playSoundBackground("bgmusic.mp3", engine::Loop::Forever);
    if (DataGlobal::getInstance()->getCountNew() > 2) Native::showFullAdsmob();
    Native::showBannerAd();
}

// Used by init and again by relayout, so both take the window size and the layout's shift from one
// place.
void MainGameScreen::fitToWindow() {
    winSize = engine::Stage::get().visibleSize();
    layoutOffsetX = layoutOffsetFor(winSize).x;
}

// The listener is held twice: ownedTouchListener_ keeps it alive, while the plain pointer
// touchListener is what the popups and overlays use to switch board touch on and off. It has to
// exist before the first of them does so.
void MainGameScreen::installTouchListener() {
    ownedTouchListener_ = engine::TouchListener::create();
    ownedTouchListener_->setSwallowTouches(true);
    ownedTouchListener_->onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    ownedTouchListener_->onMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    ownedTouchListener_->onEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    ownedTouchListener_->onCancelled = [this](const engine::Touch& t) { onTouchCancelled(t); };
    // The handlers are in place before the listener is handed to the layer.
    setTouchListener(ownedTouchListener_);
    touchListener = ownedTouchListener_.get();
}

// A stored level outside the mode's levels (Classic chosen after all of Extend was cleared) starts
// the mode from its first level, which brings the mode's full reshuffles.
void MainGameScreen::readGameState() {
    DataGlobal* data = DataGlobal::getInstance();
    // The mode is read first because the best score is kept per mode.
    const GameMode mode = data->getModeGame();
    session_.begin(
        {mode, data->getLevel(), data->getMoveReset(), data->getCurScore(), data->getBestScoreOf(mode)});
    // Level 0 starts with the mode's full reshuffles, not the stored count, so the store is
    // brought into line with the session. This also covers a stored level that the session set
    // back to 0.
    if (level() == 0) data->setMoveReset(moveReset());
}

// The layout is owned by the screen's child list once added; rootNode only points at it. Later
// look-ups start from rootNode, so this runs first in buildLayout.
void MainGameScreen::loadMainLayout() {
    engine::RefPtr<engine::Node> root = engine::loadLayoutOrDie(kMainLayout);
    rootNode = root.get();
    addChild(root);
    rootNode->setPosition(layoutOffsetFor(winSize));
    // The two backgrounds alternate: levels 0 and 2 show BG0, levels 1 and 3 show BG1.
    layoutNode(engine::format("BG%i", level() % 2))->setVisible(true);
}

// Loaded hidden on every screen, not just the first, because pauseGame and the exit popup ask for
// its visibility without a null check. As a child of the root it goes away with the layout.
void MainGameScreen::loadFirstTimePopup() {
    engine::RefPtr<engine::Node> firstTime = engine::loadLayoutOrDie(kFirstTimeLayout);
    firstTimePopup = firstTime.get();
    rootNode->addChild(firstTime, kFirstTimePopupZ);
    firstTimePopup->setPosition(windowCentreInLayout(*this));
    firstTimePopup->setVisible(false);
    classicFirstButton = bindButton(firstTimePopup, "Classic", &MainGameScreen::touchClassicFirst,
                                    PressedZoom::On, kFirstTimeLayout);
    extendFirstButton = bindButton(firstTimePopup, "Extend", &MainGameScreen::touchExtendFirst,
                                   PressedZoom::On, kFirstTimeLayout);
}

// These are plain pointers into the current layout. A relayout replaces that layout, so they have
// to be looked up again before anything uses them.
void MainGameScreen::lookUpOverlaysAndPopups() {
    readyLayer = layoutNode("ReadyLayer");
    pauseLayer = layoutNode("PauseLayer");
    exitPopup = layoutNode("ExitPopup");
    newGamePopup = layoutNode("NewGame");
    losePopup = layoutNode("PopupsLayer/Lose");
    losePopup->setLocalZOrder(kPopupZ);
    winPopup = layoutNode("PopupsLayer/Win");
    winPopup->setLocalZOrder(kPopupZ);
    readyResumeButton = engine::require<engine::Button>(readyLayer, "Resume", kMainLayout);
    nextWinButton = engine::require<engine::Button>(winPopup, "Board/Next", kMainLayout);
    replayLoseButton = engine::require<engine::Button>(losePopup, "Board/Replay", kMainLayout);
}

void MainGameScreen::addDialogBackgroundsAndTitles() {
    // Needs the pointers set by the two steps before it. The high-score popup is absent because
    // its pointer is set later, in setUpHighScorePopup, which adds its panel there.
    for (engine::Node* popup : {firstTimePopup, exitPopup, newGamePopup, losePopup, winPopup})
        addBackgroudBlack(popup);

    const engine::Size exitSize = exitPopup->contentSize();
    engine::RefPtr<engine::Label> exitTitle = dialog::label("DO YOU WANT TO EXIT?", 44);
    exitTitle->setPosition(exitSize.width / 2, exitSize.height / 2 + 55);
    exitPopup->addChild(exitTitle);
    engine::RefPtr<engine::Label> loseTitle = dialog::label("YOU LOSE", 64, kLoseTitleColor);
    loseTitle->setPosition(exitSize.width / 2, exitSize.height / 2 + 155);
    losePopup->addChild(loseTitle);
}

// The bar starts full and then follows applyStep. Level 0 of 30 is shown as 1/30. After a relayout
// carryState puts back the fill the old bar had.
void MainGameScreen::showTimerAndLevel() {
    timerBar = layoutWidget<engine::ProgressBar>("Timer");
    timerBar->setPercent(100);
    layoutWidget<engine::TextWidget>("Levels")->setString(engine::format("%i/%i", level() + 1, levelCount()));
}

// Binds by path from the root. The ready overlay's Resume is not among these: showReady binds it,
// and relayout does so again for the new layout.
void MainGameScreen::bindMenuButtons() {
    bindButton(rootNode, "PopupsLayer/Win/Board/Next", &MainGameScreen::touchNext, PressedZoom::Off);
    bindButton(rootNode, "PopupsLayer/Lose/Board/Replay", &MainGameScreen::touchReplayLose, PressedZoom::Off);
    bindButton(rootNode, "Exit", &MainGameScreen::touchExit, PressedZoom::On)->setVisible(true);
    bindButton(rootNode, "New", &MainGameScreen::touchNew, PressedZoom::On);
    bindButton(rootNode, "Rate", &MainGameScreen::touchRate, PressedZoom::On);
    bindButton(rootNode, "Top", &MainGameScreen::touchTop, PressedZoom::On);
    bindButton(rootNode, "SoundOn", &MainGameScreen::touchSoundOn, PressedZoom::On);
    bindButton(rootNode, "SoundOff", &MainGameScreen::touchSoundOff, PressedZoom::On);
    // Set from the saved sound setting, so the toggle shown matches it from the start.
    setSoundTogglesShown(SoundManager::isSoundOn());

    bindButton(rootNode, "Pause", &MainGameScreen::touchPause, PressedZoom::On);
    bindButton(rootNode, "PauseLayer/Resume", &MainGameScreen::touchResume, PressedZoom::On);
    bindButton(rootNode, "NewGame/Classic", &MainGameScreen::touchClassic, PressedZoom::On);
    bindButton(rootNode, "NewGame/Extend", &MainGameScreen::touchExtend, PressedZoom::On);
    bindButton(rootNode, "ExitPopup/Cancel", &MainGameScreen::touchCancel, PressedZoom::On);
    bindButton(rootNode, "ExitPopup/OK", &MainGameScreen::touchOk, PressedZoom::On);
    bindButton(rootNode, "NewGame/Cancel", &MainGameScreen::touchCancelNew, PressedZoom::On);
}

// Gives the starting values; showReshuffled and showScore update the same two texts during play.
void MainGameScreen::showMovesAndScore() {
    layoutWidget<engine::BitmapText>("Move")->setString(engine::format("%i", moveReset()));
    layoutWidget<engine::BitmapText>("Score")->setString(engine::format("%i", curScore()));
}

void MainGameScreen::setUpHighScorePopup() {
    highScorePopup = layoutNode("HighScore");
    addBackgroudBlack(highScorePopup);
    bindButton(rootNode, "HighScore/Board/OK", &MainGameScreen::touchOkHigh, PressedZoom::On);
}

// The first screen of the process: the mode choice instead of a board.
void MainGameScreen::showFirstTimeModeChoice() {
    // Cleared before a mode is chosen, so the screen that the choice builds deals a board instead
    // of asking again.
    DataGlobal::getInstance()->setIsFistTime(false);
    // Leaving this screen stores bestScore, which the session read from the store.
    enableAllButton(false);
    // The board's touch is off as well as the menu, leaving the choice to the popup's two buttons.
    touchListener->setEnabled(false);
    firstTimePopup->setVisible(true);
}

// Deals the level and leaves it waiting under the ready overlay. The number of kinds depends on
// mode and level, so readGameState has to have run.
void MainGameScreen::dealAndShowReady() {
    creatBoardTuvo(kindCountFor(gameMode(), level()));
    // A random deal may offer no pair to take; it is reshuffled before play starts.
    if (!isAvailable()) resetBoard();
    session_.markBoardCreated();
    // showReady has to follow this call, since it takes the step off again; in the other order the
    // clock would run behind the overlay.
    scheduleUpdate();
    showReady();
}

// The layout's nodes, looked up, bound and filled from the game: at the start and again when the
// frame turns between upright and wide.
void MainGameScreen::buildLayout() {
    // Sets rootNode, which the steps below search or add to.
    loadMainLayout();
    loadFirstTimePopup();
    lookUpOverlaysAndPopups();
    // Comes after the first-screen popup is loaded and the others are looked up, as it adds
    // children to all of them.
    addDialogBackgroundsAndTitles();
    showTimerAndLevel();
    bindMenuButtons();
    showMovesAndScore();
    setUpHighScorePopup();
    // Drops any popup read for the old frame, and reads one ahead only on the mode's last level:
    // with 30 levels that is level 29, as 29 + 1 = 30.
    readCompletionPopupAhead();
}
