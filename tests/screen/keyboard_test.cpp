// Keyboard play: where the focus goes as popups open and close, how the arrows, Tab and P move and
// press it, that a key press is the tap it stands for, and that the keys log no back press.
#include "ScreenFixture.h"
#include "screen/ScreenStaging.h"

#include "support/GameReset.h"

#include "screen/CellTap.h"
#include "screen/KeyboardFocus.h"
#include "services/SoundManager.h"

#include <engine/FocusFrame.h>
#include <engine/Stage.h>
#include <engine/Widgets.h>

#include <algorithm>
#include <functional>

namespace screentest {
namespace {

using engine::KeyCode;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class KeyboardTest : public ScreenTest {
protected:
    // One test may start the game again, from what a new process starts with.
    void start() {
        driver_.reset();
        resetGameSingletons();
        ScreenTest::start();
    }
    KeyboardFocus& focus() {
        KeyboardFocus* f = screen().keyboardFocus();
        EXPECT_NE(f, nullptr);
        f->refresh();
        return *f;
    }
    void key(KeyCode k, int times = 1) {
        for (int i = 0; i < times; ++i)
            drive().strikeKey(k);
    }
    // The focused button's path under rootNode (or the screen for the rate dialog), "board" for the
    // cursor.
    std::string focusName() {
        engine::Button* b = focus().focusedButton();
        if (!b) return "board";
        std::string path = b->name();
        for (engine::Node* n = b->parent(); n && n != screen().getRootNode() && n != &screen();
             n = n->parent())
            path = n->name() + "/" + path;
        return path;
    }
    void cursorTo(BoardPos cell) {
        const BoardPos at = focus().cursor();
        const int dx = cell.col() - at.col(), dy = cell.row() - at.row();
        key(dx > 0 ? KeyCode::Right : KeyCode::Left, std::abs(dx));
        key(dy > 0 ? KeyCode::Up : KeyCode::Down, std::abs(dy));
        ASSERT_EQ(focus().cursor(), cell);
    }
    bool hasEvent(const std::string& name) {
        const std::vector<std::string> all = events();
        return std::find(all.begin(), all.end(), name) != all.end();
    }
};

TEST_F(KeyboardTest, EnterStartsClassicFromTheFirstScreenAndThenTheLevel) {
    start();
    EXPECT_EQ(focusName(), "NewGamePopupFirstTime/Classic");
    clearRecords();
    key(KeyCode::Enter);
    ASSERT_TRUE(screen().getIsShowReady());
    EXPECT_EQ(screen().gameMode(), Classic);
    EXPECT_EQ(focusName(), "ReadyLayer/Resume");
    key(KeyCode::Enter);
    EXPECT_FALSE(screen().getIsShowReady());
    EXPECT_THAT(events(), ElementsAre("Touch_Classic_First", "ShowInterstitial", "Touch_Ready"));
    EXPECT_EQ(focusName(), "board");
}

// Every popup of play: opened by its button, it takes the focus to its first button in reading
// order; closed, it gives the focus back to where it was (the board cursor, on the same cell).
TEST_F(KeyboardTest, PopupsTakeTheFocusToTheirFirstButtonAndGiveItBack) {
    struct Case {
        const char* open;
        const char* focused;
        const char* close;
    };
    const Case cases[] = {
        {"Pause", "PauseLayer/Resume", "PauseLayer/Resume"},
        {"Top", "HighScore/Board/OK", "HighScore/Board/OK"},
        {"Exit", "ExitPopup/OK", "ExitPopup/Cancel"},
        {"New", "NewGame/Classic", "NewGame/Cancel"},
    };
    start();
    startPlaying();
    key(KeyCode::Right, 3);
    key(KeyCode::Down, 2);
    const BoardPos cell = cellAt(4, 6);
    ASSERT_EQ(focus().cursor(), cell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        press(c.open);
        EXPECT_EQ(focusName(), c.focused);
        EXPECT_NE(focus().group(), nullptr);
        press(c.close);
        EXPECT_EQ(focusName(), "board");
        EXPECT_EQ(focus().group(), nullptr);
        EXPECT_EQ(focus().cursor(), cell);
    }
    // A menu button that had the focus gets it back too.
    key(KeyCode::Tab, 3);
    ASSERT_EQ(focusName(), "Top");
    key(KeyCode::Enter);
    EXPECT_EQ(focusName(), "HighScore/Board/OK");
    key(KeyCode::Enter);
    EXPECT_FALSE(screen().getHighScorePopup()->isVisible());
    EXPECT_EQ(focusName(), "Top");
}

TEST_F(KeyboardTest, DialogsOverOthersAndTheEndOfALevelTakeTheFocus) {
    start();
    startPlaying();
    press("Exit");
    press("ExitPopup/OK");
    EXPECT_EQ(focusName(), MainGameScreen::kDialogRateName);
    key(KeyCode::Right);
    EXPECT_EQ(focusName(), MainGameScreen::kDialogQuitName);

    // The exit popup over the ready overlay, and back.
    start();
    chooseMode(Classic);
    EXPECT_EQ(focusName(), "ReadyLayer/Resume");
    drive().pressKey(KeyCode::Back);
    EXPECT_EQ(focusName(), "ExitPopup/OK");
    drive().pressKey(KeyCode::Back);
    EXPECT_EQ(focusName(), "ReadyLayer/Resume");
    press("ReadyLayer/Resume");

    // Winning a level: NEXT.
    playPairsUntil(0);
    drive().step(1);
    ASSERT_TRUE(screen().getWinPopup()->isVisible());
    EXPECT_EQ(focusName(), "PopupsLayer/Win/Board/Next");

    // Losing: REPLAY.
    start();
    startPlaying();
    ScreenStaging::session(screen()).setTimeLeft(0.01f);
    drive().step(1);
    ASSERT_TRUE(screen().getLosePopup()->isVisible());
    EXPECT_EQ(focusName(), "PopupsLayer/Lose/Board/Replay");
}

TEST_F(KeyboardTest, TheCompletionPopupFocusesReplay) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    ScreenStaging::session(s).setLevel(6);
    playPairsUntil(0);
    drive().step(1);
    ASSERT_TRUE(s.isLevelComplete());
    ASSERT_FALSE(s.getWinPopup()->isVisible());
    EXPECT_EQ(focusName(), "PopupsLayer/PopUpWinClassic/Board/Replay");
    key(KeyCode::Right);
    EXPECT_EQ(focusName(), "PopupsLayer/PopUpWinClassic/Board/Extend");
}

TEST_F(KeyboardTest, ArrowsMoveTheCursorCellByCellAndStopAtTheEdges) {
    start();
    startPlaying();
    struct Step {
        KeyCode key;
        int times;
        int col, row;
    };
    // The cursor starts on the top-left cell; rows count upwards.
    const Step steps[] = {
        {KeyCode::Left, 1, 1, 8},   {KeyCode::Up, 1, 1, 8},    {KeyCode::Right, 13, 14, 8},
        {KeyCode::Right, 1, 14, 8}, {KeyCode::Down, 7, 14, 1}, {KeyCode::Down, 1, 14, 1},
        {KeyCode::Left, 2, 12, 1},  {KeyCode::Up, 3, 12, 4},
    };
    ASSERT_EQ(focus().cursor(), cellAt(1, 8));
    for (const Step& st : steps) {
        key(st.key, st.times);
        EXPECT_EQ(focus().cursor(), cellAt(st.col, st.row)) << static_cast<int>(st.key) << " x" << st.times;
    }
    // The frame: corner brackets centred on the cell, drawn above the tiles.
    engine::FocusFrame* frame = focus().frame();
    ASSERT_TRUE(frame->isShownInTree());
    EXPECT_EQ(frame->shape(), engine::FocusFrame::Shape::Corners);
    MainGameScreen& s = screen();
    const engine::Vec2 centre =
        s.getRootNode()->nodeToWorld().apply(s.convertPosInBoardToWord(cellAt(12, 4)));
    EXPECT_NEAR(frame->area().midX(), centre.x, 0.01);
    EXPECT_NEAR(frame->area().midY(), centre.y, 0.01);
    EXPECT_GT(frame->localZOrder(), s.getRootNode()->localZOrder());
}

TEST_F(KeyboardTest, ArrowsAndTabWalkAPopupsButtons) {
    start();
    startPlaying();
    press("Exit");
    struct Step {
        KeyCode key;
        const char* focused;
    };
    const Step steps[] = {
        {KeyCode::Right, "ExitPopup/Cancel"},   {KeyCode::Right, "ExitPopup/Cancel"}, // stops at the end
        {KeyCode::Left, "ExitPopup/OK"},        {KeyCode::Left, "ExitPopup/OK"},
        {KeyCode::Down, "ExitPopup/Cancel"},    {KeyCode::Up, "ExitPopup/OK"},
        {KeyCode::Tab, "ExitPopup/Cancel"},     {KeyCode::Tab, "ExitPopup/OK"}, // goes round
        {KeyCode::BackTab, "ExitPopup/Cancel"},
    };
    EXPECT_EQ(focusName(), "ExitPopup/OK");
    for (const Step& st : steps) {
        key(st.key);
        EXPECT_EQ(focusName(), st.focused) << static_cast<int>(st.key);
    }
    EXPECT_EQ(focus().frame()->shape(), engine::FocusFrame::Shape::Ring);
    key(KeyCode::Enter);
    EXPECT_FALSE(screen().getExitPopup()->isVisible());
    EXPECT_EQ(focusName(), "board");
}

TEST_F(KeyboardTest, TabGoesRoundTheMenuRowAndTheBoard) {
    start();
    startPlaying();
    const char* const round[] = {"New", "Pause", "Top", "Rate", "SoundOn", "Exit", "board"};
    for (const char* name : round) {
        key(KeyCode::Tab);
        EXPECT_EQ(focusName(), name);
    }
    key(KeyCode::BackTab);
    EXPECT_EQ(focusName(), "Exit");
    key(KeyCode::Left, 2);
    EXPECT_EQ(focusName(), "Rate");
    key(KeyCode::Down);
    EXPECT_EQ(focusName(), "board");

    // Buttons out of reach are left out: during the ready overlay nothing but its PLAY.
    press("New");
    press("NewGame/Classic");
    EXPECT_EQ(focus().buttons().size(), 1u);
    key(KeyCode::Tab);
    EXPECT_EQ(focusName(), "ReadyLayer/Resume");
}

TEST_F(KeyboardTest, EnterOnACellSelectsLetsGoAndMatchesLikeATap) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    std::optional<std::pair<Tuvo*, Tuvo*>> pair = findPair();
    ASSERT_TRUE(pair);
    Tuvo* first = pair->first;
    const BoardPos a = first->getPosInBoard(), b = pair->second->getPosInBoard();
    const size_t tiles = s.getListTuvo().size();
    const uint64_t pointerTouches = drive().stage().touchesBegun(engine::TouchSource::Pointer);
    clearRecords();

    cursorTo(a);
    key(KeyCode::Enter);
    EXPECT_EQ(s.getFirstChoose(), first);
    EXPECT_TRUE(first->isChosen());
    key(KeyCode::Space); // the same cell again lets go
    EXPECT_EQ(s.getFirstChoose(), nullptr);
    EXPECT_FALSE(first->isChosen());
    EXPECT_THAT(effects(), ElementsAre("button_onclick.wav", "button_onclick.wav"));

    key(KeyCode::Enter);
    cursorTo(b);
    key(KeyCode::Enter);
    EXPECT_EQ(s.getListTuvo().size(), tiles - 2);
    EXPECT_EQ(s.curScore(), 20);
    EXPECT_EQ(s.boardMatrix()[a], kNoTuvo);
    EXPECT_EQ(s.getFirstChoose(), nullptr);
    EXPECT_EQ(drive().stage().touchesBegun(engine::TouchSource::Keys), 4u);
    EXPECT_EQ(drive().stage().touchesBegun(engine::TouchSource::Pointer), pointerTouches);
}

// One touch at a time: Enter while the mouse button is held on another tile does nothing, and the
// mouse's own release selects the tile it pressed (the key must not end the mouse's touch).
TEST_F(KeyboardTest, EnterDuringAMousePressLeavesThePressToTheMouse) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    std::optional<std::pair<Tuvo*, Tuvo*>> pair = findPair();
    ASSERT_TRUE(pair);
    const BoardPos keyCell = pair->first->getPosInBoard();
    Tuvo* pressed = pair->second;
    const engine::Vec2 mouseAt = cellOnScreen(s, pressed->getPosInBoard());
    cursorTo(keyCell);
    engine::Stage& stage = drive().stage();
    const uint64_t keyTouches = stage.touchesBegun(engine::TouchSource::Keys);

    stage.dispatchTouch(engine::TouchPhase::Began, mouseAt);
    key(KeyCode::Enter);
    EXPECT_EQ(s.getFirstChoose(), nullptr);
    EXPECT_EQ(stage.touchesBegun(engine::TouchSource::Keys), keyTouches);
    EXPECT_TRUE(stage.touchActive()) << "the mouse's press is still held";
    stage.dispatchTouch(engine::TouchPhase::Ended, mouseAt);
    EXPECT_EQ(s.getFirstChoose(), pressed);
    EXPECT_EQ(s.session().selection(), pressed->getPosInBoard());
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButtonWithItsLookSoundAndHandler) {
    start();
    startPlaying();
    key(KeyCode::Tab, 2);
    ASSERT_EQ(focusName(), "Pause");
    auto* pause = static_cast<engine::Button*>(node("Pause"));
    clearRecords();
    drive().stage().onKeyPressed(KeyCode::Enter, engine::KeyRepeat::First);
    EXPECT_TRUE(pause->isPressed());
    EXPECT_THAT(effects(), ElementsAre("click1.wav"));
    EXPECT_FALSE(screen().getPauseLayer()->isVisible()) << "a button acts when it is let go";
    drive().stage().onKeyPressed(KeyCode::Enter, engine::KeyRepeat::Repeat); // held: nothing more
    drive().stage().onKeyReleased(KeyCode::Enter);
    EXPECT_FALSE(pause->isPressed());
    EXPECT_TRUE(screen().getPauseLayer()->isVisible());
    EXPECT_EQ(events().front(), "Touch_Pause");
    EXPECT_THAT(effects(), ElementsAre("click1.wav"));
}

TEST_F(KeyboardTest, PPressesPauseOrResume) {
    start();
    chooseMode(Classic);
    clearRecords();
    key(KeyCode::P); // the ready overlay shows neither
    EXPECT_TRUE(screen().getIsShowReady());
    EXPECT_TRUE(events().empty());
    press("ReadyLayer/Resume");
    clearRecords();
    key(KeyCode::P);
    EXPECT_TRUE(screen().getPauseLayer()->isVisible());
    EXPECT_TRUE(hasEvent("Touch_Pause"));
    key(KeyCode::P);
    EXPECT_FALSE(screen().getPauseLayer()->isVisible());
    EXPECT_TRUE(hasEvent("Touch_Resume"));
    EXPECT_TRUE(screen().isUpdateScheduled());
}

TEST_F(KeyboardTest, TheKeysOfKeyboardPlayLogNoBackPress) {
    start();
    startPlaying();
    clearRecords();
    for (KeyCode k : {KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::Down, KeyCode::Tab,
                      KeyCode::BackTab, KeyCode::Enter, KeyCode::Space})
        key(k);
    EXPECT_THAT(events(), Not(Contains("Touch_Back")));
    drive().strikeKey(KeyCode::Back); // Escape stays the back key
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Show_Pause", "ShowInterstitial"));
}

TEST_F(KeyboardTest, TheMouseHidesTheFrameUntilTheNextKey) {
    start();
    startPlaying();
    drive().step(1);
    engine::FocusFrame* frame = focus().frame();
    engine::Stage& stage = drive().stage();
    EXPECT_FALSE(frame->isVisible()) << "the taps that started the level hide it";
    key(KeyCode::Up);
    EXPECT_TRUE(frame->isVisible());
    stage.onPointerMotion({600, 400}); // where the pointer rests
    stage.onPointerMotion({603, 402});
    drive().step(1);
    EXPECT_TRUE(frame->isVisible()) << "a twitch of less than a few pixels";
    stage.onPointerMotion({605, 402});
    drive().step(1);
    EXPECT_FALSE(frame->isVisible()) << "small moves that add up are a hand on the mouse";
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] {
                 drive().tap({5, 5});
             },
             [&] { stage.onPointerUsed(); }, // another button, the wheel
             [&] {
                 stage.onPointerMotion({700, 400});
             }}) {
        key(KeyCode::Right);
        EXPECT_TRUE(frame->isVisible());
        use();
        drive().step(1);
        EXPECT_FALSE(frame->isVisible());
    }
}

// The window appearing under a resting pointer, full screen either way and a restore all report
// the pointer at a new place in the window without the hand moving: the frame stays.
TEST_F(KeyboardTest, MotionsWithoutTheHandMovingKeepTheFrame) {
    start();
    startPlaying();
    engine::Stage& stage = drive().stage();
    key(KeyCode::Up);
    engine::FocusFrame* frame = focus().frame();
    ASSERT_TRUE(frame->isVisible());
    stage.onWindowChanged(); // shown
    stage.onPointerMotion({682, 384});
    stage.onPointerMotion({682, 384}); // SDL's zero-distance motion
    key(KeyCode::F11);
    stage.onWindowChanged(); // its new size
    stage.onPointerMotion({340, 190});
    key(KeyCode::F11);
    stage.onWindowChanged();
    stage.onPointerMotion({682, 384});
    stage.onWindowChanged(); // restored after minimising
    stage.onPointerMotion({100, 700});
    drive().step(1);
    EXPECT_TRUE(frame->isVisible());
    stage.onPointerMotion({130, 700});
    drive().step(1);
    EXPECT_FALSE(frame->isVisible()) << "a real move after all that still counts";
}

// The sound toggle is two buttons in one place: pressing one from the keys hands the focus to the
// other, so a second Enter switches the sound back instead of tapping a board cell; a button that
// opens a popup has the focus again when the popup is closed.
TEST_F(KeyboardTest, MenuButtonsPressedByKeysKeepTheFocus) {
    start();
    startPlaying();
    engine::Node* on = node("SoundOn");
    engine::Node* off = node("SoundOff");
    for (int i = 0; i < 8 && focus().focusedButton() != on; ++i)
        key(KeyCode::Tab);
    ASSERT_EQ(focus().focusedButton(), on);
    key(KeyCode::Enter);
    EXPECT_FALSE(drive().stage().settings().getBool(SoundManager::kSoundKey, true));
    EXPECT_EQ(focus().focusedButton(), off);
    EXPECT_EQ(screen().getFirstChoose(), nullptr);
    key(KeyCode::Enter);
    EXPECT_TRUE(drive().stage().settings().getBool(SoundManager::kSoundKey, false));
    EXPECT_EQ(focus().focusedButton(), on);
    EXPECT_EQ(screen().getFirstChoose(), nullptr) << "no tile was selected";
    EXPECT_TRUE(focus().frame()->isVisible());

    // The buttons that open a popup or overlay get the focus back when it closes by its own button.
    for (const char* name : {"Pause", "Top", "New"}) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 8 && focusName() != name; ++i)
            key(KeyCode::Tab);
        ASSERT_EQ(focusName(), name);
        key(KeyCode::Enter);
        drive().step(30);
        ASSERT_NE(focus().group(), nullptr) << "its popup has the focus";
        // Its last button closes it (Resume, Close, Cancel).
        key(KeyCode::BackTab);
        key(KeyCode::Enter);
        drive().step(30);
        EXPECT_EQ(focus().group(), nullptr);
        EXPECT_EQ(focusName(), name);
        EXPECT_TRUE(focus().frame()->isVisible());
    }
}

} // namespace
} // namespace screentest
