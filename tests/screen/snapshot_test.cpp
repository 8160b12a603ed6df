// The screen's snapshot, what the built-in player and the browser's inspector see of the game,
// through one game's moments: each value against what the game shows or the rules fix.
#include "ScreenFixture.h"

#include "screen/ScreenSnapshot.h"

#include <cmath>

namespace screentest {
namespace {

// Drives one Extend game by button presses and tile taps, taking a new snapshot after each step.
// The steps build on each other: every block checks the state that the earlier presses and taps
// left, so moving or dropping one changes what the later blocks see. The counting helper looks at
// the board matrix alone, which lets the test hold the matrix and the tile list to the same
// number.
int tilesOn(const logic::BoardMatrix& m) {
    int n = 0;
    for (TypeOfTuvo k : m.cells)
        if (k != kNoTuvo) ++n;
    return n;
}

using Shown = ScreenSnapshot;

TEST_F(ScreenTest, TheSnapshotSaysWhatIsUpAndWhereTheGameStands) {
    start();
    {
        SCOPED_TRACE("the mode choice");
        const ScreenSnapshot s = screen().snapshot();
        EXPECT_TRUE(Shown::shown(s.firstTimePopup));
        EXPECT_FALSE(Shown::shown(s.readyLayer));
        EXPECT_FALSE(s.readyShown || s.exitShown || s.rateShown || s.boardTouchEnabled);
    }
    chooseMode(Extend);
    {
        SCOPED_TRACE("the ready overlay of a new Extend game");
        const ScreenSnapshot s = screen().snapshot();
        EXPECT_FALSE(Shown::shown(s.firstTimePopup));
        EXPECT_TRUE(s.readyShown);
        EXPECT_TRUE(Shown::shown(s.readyLayer));
        EXPECT_TRUE(Shown::shown(s.readyResumeButton));
        // The clock stands until Resume is pressed, which is why the time left can be compared
        // below with the full 630.
        EXPECT_FALSE(s.clockRunning || s.boardTouchEnabled);
        EXPECT_EQ(s.mode, Extend);
        EXPECT_EQ(s.level, 0);
        EXPECT_EQ(s.score, 0);
        EXPECT_EQ(s.reshufflesLeft, 18);
        EXPECT_FLOAT_EQ(s.timeLeft, 630);
        // A full interior is 14 columns by 8 rows, 112 tiles; the dealt count, the tile list and
        // the matrix must all agree.
        EXPECT_EQ(s.dealtTiles, 112);
        EXPECT_EQ(s.tiles.size(), 112u);
        EXPECT_EQ(tilesOn(s.board), 112);
        EXPECT_FALSE(s.selected);
        EXPECT_FALSE(s.gameOver || s.levelComplete);
    }
    press("ReadyLayer/Resume");
    drive().step(60);
    auto pair = findPair();
    ASSERT_TRUE(pair);
    tapTile(pair->first);
    {
        SCOPED_TRACE("a second into play, one tile selected");
        const ScreenSnapshot s = screen().snapshot();
        EXPECT_FALSE(s.readyShown);
        EXPECT_TRUE(s.clockRunning && s.boardTouchEnabled);
        // Sixty steps make one second, so 630 falls to 629; the tolerance of 0.05 allows for about
        // three frames.
        EXPECT_NEAR(s.timeLeft, 629, 0.05);
        // Asserted, not just expected, because the next line dereferences it.
        ASSERT_TRUE(s.selected);
        EXPECT_EQ(*s.selected, pair->first->getPosInBoard());
    }
    tapTile(pair->second);
    {
        SCOPED_TRACE("the pair taken");
        const ScreenSnapshot s = screen().snapshot();
        EXPECT_EQ(s.score, 20);
        EXPECT_EQ(s.bestScore, 20);
        // One pair gone from both the list and the matrix: 112 - 2 = 110.
        EXPECT_EQ(s.tiles.size(), 110u);
        EXPECT_EQ(tilesOn(s.board), 110);
        EXPECT_FALSE(s.selected);
    }
    press("Pause");
    {
        SCOPED_TRACE("paused");
        const ScreenSnapshot s = screen().snapshot();
        EXPECT_TRUE(Shown::shown(s.pauseLayer));
        EXPECT_FALSE(s.clockRunning || s.boardTouchEnabled);
    }
    press("PauseLayer/Resume");
    press("Exit");
    {
        SCOPED_TRACE("the exit question");
        const ScreenSnapshot s = screen().snapshot();
        EXPECT_TRUE(s.exitShown);
        EXPECT_TRUE(Shown::shown(s.exitPopup));
        EXPECT_FALSE(Shown::shown(s.pauseLayer) || s.rateShown || s.boardTouchEnabled);
    }
    press("ExitPopup/OK");
    {
        SCOPED_TRACE("the rate-or-quit dialog");
        const ScreenSnapshot s = screen().snapshot();
        EXPECT_TRUE(s.rateShown);
        EXPECT_FALSE(Shown::shown(s.exitPopup));
    }
}

} // namespace
} // namespace screentest
