// The end of a level: cleared (bonus, score handed on, next screen), the last level of a mode,
// lost by time and lost for want of reshuffles.
#include "ScreenFixture.h"
#include "screen/ScreenStaging.h"

#include "data/DataGlobal.h"

#include <ads/AdsPlugin.h>
#include <engine/Sprite.h>
#include <engine/Stage.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

#include <algorithm>

namespace screentest {
namespace {

using ::testing::ElementsAre;

// Tries the two text node types in turn and answers "?" for anything else. A null node gives "?"
// too, since dynamic_cast of null is null, so a missing label fails the caller's comparison
// instead of crashing the run.
std::string textOf(engine::Node* n) {
    if (auto* b = dynamic_cast<engine::BitmapText*>(n)) return b->string();
    if (auto* t = dynamic_cast<engine::Label*>(n)) return t->string();
    return "?";
}

// The completion popup: the child of "PopupsLayer" that is neither the win nor the lose popup.
engine::Node* completionPopup(MainGameScreen& s) {
    // The first match in child order is returned whether or not it is showing, so callers check
    // visibility themselves. With no third child the result is null, which is why they assert on
    // it first.
    for (const auto& c : s.getRootNode()->find("PopupsLayer")->children())
        if (c.get() != s.getWinPopup() && c.get() != s.getLosePopup()) return c.get();
    return nullptr;
}

// The largest kind number among the tiles still in the list, 0 for an empty list. Only a freshly
// dealt board tells how many kinds the level uses, so call it before any pair is removed.
int highestKind(MainGameScreen& s) {
    int k = 0;
    for (const auto& t : s.getListTuvo())
        k = std::max(k, int(t->getType()));
    return k;
}

// Winning is checked in two halves: what the frame after the last match does to the old screen and
// to the stored totals, then what the screen behind NEXT picks up from those totals.
TEST_F(ScreenTest, ClearingALevelHandsOnScoreAndBonusToTheNextScreen) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    playPairsUntil(2);
    // The last pair goes with 400.7 s left: 199 whole seconds used.
    ScreenStaging::session(s).setTimeLeft(400.7f + 1.0f / 60.0f);
    clearRecords();
    ASSERT_TRUE(matchOnePair());
    // Taken between the last match and the frame that ends the level, so it is the score without
    // the bonus.
    const int score = s.curScore();
    drive().step(1);

    EXPECT_TRUE(s.isLevelComplete());
    EXPECT_TRUE(s.getWinPopup()->isVisible());
    EXPECT_FALSE(s.getLosePopup()->isVisible());
    // The index moves on as soon as the win popup shows, not when NEXT is pressed.
    EXPECT_EQ(s.level(), 1);
    EXPECT_EQ(textOf(node("PopupsLayer/Win/Board/Scores")), std::to_string(score));
    EXPECT_EQ(textOf(node("PopupsLayer/Win/Board/Bonus")), "199");
    // The popup lists score and bonus apart, while the stored total already holds their sum; the
    // next screen starts from that sum.
    EXPECT_EQ(DataGlobal::getInstance()->getCurScore(), score + 199);
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    EXPECT_FALSE(menuEnabled());
    EXPECT_EQ(node("New")->localZOrder(), -2);
    EXPECT_THAT(events(), ElementsAre("ShowInterstitial"));
    EXPECT_EQ(paramsOf("ShowInterstitial").at("action_name"), "Win");

    // Read before the press, because NEXT brings up another screen and the checks after it go
    // through screen() again.
    const int moveLeft = s.moveReset();
    // Leaving a level that was not won logs this line and resets the stored level. An unchanged
    // count after NEXT therefore shows that the win was recognised on leaving.
    const size_t restarts = drive().log().count("Restert game");
    clearRecords();
    press("PopupsLayer/Win/Board/Next");
    EXPECT_THAT(events(), ElementsAre("Touch_NextLevel_1"));
    EXPECT_EQ(effects(), std::vector<std::string>{"click1.wav"});
    EXPECT_EQ(drive().log().count("Restert game"), restarts) << "a won level keeps its stored level";
    EXPECT_EQ(DataGlobal::getInstance()->getLevel(), 1);

    MainGameScreen& next = screen();
    EXPECT_EQ(next.level(), 1);
    EXPECT_EQ(next.curScore(), score + 199);
    EXPECT_EQ(next.moveReset(), moveLeft);
    // The index counts from 0 and the labels from 1: index 1 of Classic's seven levels reads
    // "2/7".
    EXPECT_EQ(textOf(node("Levels")), "2/7");
    EXPECT_EQ(textOf(node("ReadyLayer/Levels")), "2");
    EXPECT_TRUE(node("BG1")->isVisible());
    EXPECT_TRUE(node("ReadyLayer/BG1")->isVisible());
    EXPECT_FALSE(node("ReadyLayer/BG0")->isVisible());
    // Classic deals (level + 13) * 2 kinds, so index 1 gives 14 * 2 = 28. The 112 tiles below are
    // the full board of 14 columns by 8 rows.
    EXPECT_EQ(highestKind(next), 28);
    EXPECT_EQ(next.getListTuvo().size(), 112u);
}

TEST_F(ScreenTest, TheBonusIsTheTimeUsed) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    playPairsUntil(2);
    // The extra sixtieth of a second is used up by the single frame below, which leaves 100 s of
    // the 600 s allowance: 600 - 100 = 500.
    ScreenStaging::session(s).setTimeLeft(100.0f + 1.0f / 60.0f);
    ASSERT_TRUE(matchOnePair());
    const int score = s.curScore();
    drive().step(1);
    EXPECT_EQ(textOf(node("PopupsLayer/Win/Board/Bonus")), "500");
    EXPECT_EQ(DataGlobal::getInstance()->getCurScore(), score + 500);
}

// The last pair went while the clock ran; the frame that takes the clock to zero finds the board
// cleared: the level is won, and only the win popup shows.
TEST_F(ScreenTest, TimeRunningOutOnAClearedBoardWinsTheLevel) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    playPairsUntil(2);
    // Shorter than one frame of about 0.0167 s, so the next step is certain to take the clock
    // below zero.
    ScreenStaging::session(s).setTimeLeft(0.001f);
    ASSERT_TRUE(matchOnePair());
    clearRecords();
    drive().step(1);
    // Proves that time really ran out in this frame; without it the test could pass simply because
    // the clock was still running.
    EXPECT_LT(s.getTimerBar()->percent(), 0.0f);
    EXPECT_TRUE(s.isLevelComplete());
    EXPECT_FALSE(s.isGameOver());
    EXPECT_TRUE(s.getWinPopup()->isVisible());
    EXPECT_FALSE(s.getLosePopup()->isVisible());
    EXPECT_EQ(s.level(), 1);
    EXPECT_THAT(events(), ElementsAre("ShowInterstitial"));
    EXPECT_EQ(paramsOf("ShowInterstitial").at("action_name"), "Win");
}

// One mode's last level and what the other mode's button on the completion popup must lead to.
// Levels are indexes from 0, whereas startLabel is the text on screen, counted from 1.
struct CompletionCase {
    GameMode mode;
    int lastLevel;
    const char* otherButton;
    const char* otherEvent;
    GameMode otherMode;
    int startLevel; // of the other mode
    const char* startLabel;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CompletionCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const CompletionCase& c, std::ostream* os) { *os << "last level " << c.lastLevel; }

class Completion : public ScreenTest, public ::testing::WithParamInterface<CompletionCase> {};

// Runs once for each mode: finishes its last level, then presses the button for the other mode and
// checks where that game starts.
TEST_P(Completion, TheLastLevelOffersTheOtherMode) {
    const CompletionCase c = GetParam();
    start();
    startPlaying(c.mode);
    MainGameScreen& s = screen();
    // As if the earlier levels had been cleared: the last level's index, stored and on screen.
    ScreenStaging::session(s).setLevel(c.lastLevel);
    DataGlobal::getInstance()->setLevel(c.lastLevel);
    playPairsUntil(0);
    drive().step(1);

    EXPECT_TRUE(s.isLevelComplete());
    EXPECT_FALSE(s.getWinPopup()->isVisible());
    EXPECT_EQ(s.level(), c.lastLevel) << "the level is not advanced past the last one";
    engine::Node* popup = completionPopup(s);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isShownInTree());
    ASSERT_NE(popup->find("Board/Replay"), nullptr);
    EXPECT_EQ(textOf(popup->find("Board/BestScore")), std::to_string(s.bestScore()));
    EXPECT_EQ(paramsOf("ShowInterstitial").at("action_name"), "Win");

    clearRecords();
    press(popup->find(std::string("Board/") + c.otherButton));
    EXPECT_THAT(events(), ElementsAre(c.otherEvent, "ShowInterstitial"));
    MainGameScreen& next = screen();
    EXPECT_EQ(next.gameMode(), c.otherMode);
    EXPECT_EQ(next.level(), c.startLevel);
    EXPECT_EQ(textOf(node("Levels")), c.startLabel);
    EXPECT_EQ(next.curScore(), 0) << "a mode choice starts from 0";
    // For the Classic start at index 0 this is (0 + 13) * 2 = 26; Extend is expected to have 38
    // whatever the level.
    const int kinds = next.gameMode() == Classic ? (c.startLevel + 13) * 2 : 38;
    EXPECT_EQ(highestKind(next), kinds);
    // The full allowance of reshuffles is expected only where the new mode begins at its first
    // level. Of the cases below that is the one after Extend, with 10.
    if (c.startLevel == 0) {
        EXPECT_EQ(next.moveReset(), next.gameMode() == Classic ? 10 : 18);
    }
}

// Classic's last index, 6, also exists among Extend's 13 levels, so it is kept and shows as
// "7/13". The lambda at the end names each case after the mode just finished.
INSTANTIATE_TEST_SUITE_P(
    BothModes, Completion,
    ::testing::Values(CompletionCase{Classic, 6, "Extend", "Touch_New_Extend", Extend, 6, "7/13"},
                      // Extend's last index lies outside Classic's levels: Classic starts afresh.
                      CompletionCase{Extend, 12, "Classic", "Touch_New_Classic", Classic, 0, "1/7"}),
    [](const auto& tested) { return tested.param.mode == Classic ? "AfterClassic" : "AfterExtend"; });

// This popup's Replay logs the same event as the one on the lose popup, but treats the score
// differently: here the total goes on into the new game, after a loss it starts from 0.
TEST_F(ScreenTest, ReplayAfterCompletingAModeStartsItsFirstLevel) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    ScreenStaging::session(s).setLevel(6);
    playPairsUntil(0);
    drive().step(1);
    engine::Node* popup = completionPopup(s);
    ASSERT_NE(popup, nullptr);
    const int total = DataGlobal::getInstance()->getCurScore();
    clearRecords();
    press(popup->find("Board/Replay"));
    EXPECT_THAT(events(), ElementsAre("Touch_ReplayLose"));
    EXPECT_EQ(paramsOf("Touch_ReplayLose").at("mode_game"), "Classic");
    EXPECT_EQ(screen().level(), 0);
    EXPECT_EQ(screen().curScore(), total) << "the total reached is carried into the new game";
}

// Begins one level early and goes through NEXT, so that the last level's screen is built the way
// play builds it rather than having its index changed afterwards.
TEST_F(ScreenTest, TheLastLevelHasItsCompletionPopupsPicturesBeforeItEnds) {
    StartOptions decoding;
    decoding.backend = engine::BackendKind::Headless; // pictures really decoded
    start(decoding);
    startPlaying();
    ScreenStaging::session(screen()).setLevel(5);
    DataGlobal::getInstance()->setLevel(5);
    playPairsUntil(0);
    drive().step(1);
    press("PopupsLayer/Win/Board/Next");
    press("ReadyLayer/Resume");
    drive().step(90);
    MainGameScreen& last = screen();
    ASSERT_EQ(last.level() + 1, last.levelCount());
    // Only pictures something holds stay; one made from here on has a later serial.
    engine::Stage::get().textures().releaseUnused();
    const engine::RefPtr<engine::Texture> probe = engine::Stage::get().backend().makePixelTexture(1, 1);
    ASSERT_NE(probe, nullptr);
    // Texture serials grow as textures are made, so this one divides the pictures that existed
    // before the level ended from those decoded later.
    const uint64_t mark = probe->serial();
    playPairsUntil(0);
    drive().step(1);

    engine::Node* popup = completionPopup(last);
    ASSERT_NE(popup, nullptr);
    // The popup's "Board" node is itself the panel sprite, so its frame leads straight to the
    // texture whose serial is compared with the mark.
    const auto* panel = dynamic_cast<engine::Sprite*>(popup->find("Board"));
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(panel->frame().texture->serial(), mark) << "the panel was decoded in the frame that shows it";
}

TEST_F(ScreenTest, CompletionPopupIsCentredOnAWideWindow) {
    start(StartOptions().withFrame({1536, 768}));
    startPlaying();
    MainGameScreen& s = screen();
    // Makes sure the layout really is shifted; with no offset, a popup centred on the unshifted
    // layout would pass as well.
    ASSERT_EQ(s.getLayoutOffsetX(), 86);
    ScreenStaging::session(s).setLevel(6);
    playPairsUntil(0);
    drive().step(1);
    engine::Node* popup = completionPopup(s);
    ASSERT_NE(popup, nullptr);
    // A position is relative to the parent, so it has to go through the parent's transform before
    // it can be compared with the middle of the window.
    const engine::Vec2 centre = popup->parent()->toWorldSpace(popup->position());
    EXPECT_EQ(centre, engine::Vec2(s.getWinSize().width / 2, s.getWinSize().height / 2));
}

TEST_F(ScreenTest, RunningOutOfTimeLosesTheGame) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    ASSERT_TRUE(matchOnePair());
    // A frame longer than the time left ends the game in that frame.
    ScreenStaging::session(s).setTimeLeft(0.01f);
    clearRecords();
    drive().step(1);
    EXPECT_LT(s.getTimerBar()->percent(), 0.0f);
    EXPECT_TRUE(s.isGameOver());
    EXPECT_TRUE(s.getLosePopup()->isVisible());
    EXPECT_FALSE(s.getWinPopup()->isVisible());
    EXPECT_EQ(textOf(node("PopupsLayer/Lose/Board/Scores")), "20");
    EXPECT_EQ(textOf(node("PopupsLayer/Lose/Board/BestScore")), "20");
    EXPECT_EQ(s.level(), 0);
    // Unlike a win, a loss hands nothing on: the 20 points appear on the popup, but the stored
    // running score is 0.
    EXPECT_EQ(DataGlobal::getInstance()->getCurScore(), 0);
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    // Pushed behind, but left enabled.
    for (const char* name : {"New", "Exit", "Pause", "Top", "Rate", "SoundOn", "SoundOff"})
        EXPECT_EQ(node(name)->localZOrder(), -2) << name;
    // A win disables the menu; a loss on time only moves it back.
    EXPECT_TRUE(menuEnabled());
    EXPECT_THAT(events(), ElementsAre("ShowInterstitial"));
    EXPECT_EQ(paramsOf("ShowInterstitial").at("action_name"), "Lose");
    EXPECT_TRUE(ads::AdsPlugin::get().isLoading("interstitial"));

    // Replay: a fresh first level with the full allowance and no score.
    ScreenStaging::session(s).setReshufflesLeft(3);
    // Lowered in the store as well as in the session, so the 10 expected after Replay can only
    // come from a reset. After a win the remaining count is carried over instead.
    DataGlobal::getInstance()->setMoveReset(3);
    clearRecords();
    press("PopupsLayer/Lose/Board/Replay");
    EXPECT_THAT(events(), ElementsAre("Touch_ReplayLose"));
    EXPECT_EQ(paramsOf("Touch_ReplayLose").at("mode_game"), "Classic");
    EXPECT_TRUE(drive().log().contains("Restert game"));
    MainGameScreen& next = screen();
    EXPECT_EQ(next.level(), 0);
    EXPECT_EQ(next.curScore(), 0);
    EXPECT_EQ(next.moveReset(), 10);
    EXPECT_EQ(next.bestScore(), 20) << "the leave hook stored the best score";
}

// Leaves four tiles crosswise in a 2 x 2 block: no pair of them can be joined.
void makeStuck(MainGameScreen& s) {
    // The order matters: the first two cells are one diagonal of the block and get kind 1, the
    // last two are the other diagonal and get kind 2.
    const BoardPos keep[] = {{5, 5}, {6, 6}, {5, 6}, {6, 5}};
    // Positions are collected first and removed afterwards, because removing tiles changes the
    // list this loop walks.
    std::vector<BoardPos> gone;
    for (const auto& t : s.getListTuvo()) {
        const BoardPos p = t->getPosInBoard();
        if (std::find(std::begin(keep), std::end(keep), p) == std::end(keep)) gone.push_back(p);
    }
    // Removes tiles two at a time whatever their kinds: 112 - 4 = 108 tiles take 54 calls. When
    // only the four kept tiles are left, gone is empty and nothing is removed.
    for (size_t i = 0; i + 1 < gone.size(); i += 2)
        s.updateStaticBoard(gone[i], gone[i + 1]);
    for (int i = 0; i < 4; ++i) {
        const TypeOfTuvo kind = toTuvoType(i < 2 ? 1 : 2);
        // A tile's kind is held both in the session's board and on the tile itself, so both are
        // set to keep them in agreement.
        ScreenStaging::session(s).board()[keep[i]] = kind;
        s.getTuvoFromListByPosInBoard(keep[i])->setType(kind);
    }
    // A failed ASSERT here returns from this helper only; the calling test carries on after it.
    ASSERT_EQ(s.getListTuvo().size(), 4u);
    ASSERT_FALSE(s.isAvailable());
}

TEST_F(ScreenTest, AStuckBoardSpendsAReshuffleThenLosesWhenNoneIsLeft) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    // Noted before anything happens, to show at the end that this way of losing leaves the menu
    // where it was.
    const int menuZ = node("New")->localZOrder();
    makeStuck(s);
    ScreenStaging::session(s).setReshufflesLeft(1);
    clearRecords();
    drive().step(1);
    EXPECT_EQ(s.moveReset(), 0);
    EXPECT_EQ(DataGlobal::getInstance()->getMoveReset(), 0);
    EXPECT_EQ(textOf(node("Move")), "0");
    EXPECT_TRUE(s.isAvailable());
    EXPECT_FALSE(s.isGameOver());
    // Kept in a variable so that begin and end below belong to the same list.
    const auto played = effects();
    EXPECT_GE(std::count(played.begin(), played.end(), "moveto.wav"), 1);

    // Stuck again with none left: lost, without pushing the menu back and without an interstitial.
    makeStuck(s);
    clearRecords();
    drive().step(1);
    EXPECT_TRUE(s.isGameOver());
    // The stuck board takes the count from 0 to -1, and with none to spend the game is lost. The
    // label still shows 0, so the negative count never reaches the player.
    EXPECT_EQ(s.moveReset(), -1);
    EXPECT_EQ(textOf(node("Move")), "0");
    EXPECT_TRUE(s.getLosePopup()->isVisible());
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    EXPECT_EQ(node("New")->localZOrder(), menuZ);
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(DataGlobal::getInstance()->getCurScore(), 0);
    EXPECT_EQ(s.level(), 0);
}

} // namespace
} // namespace screentest
