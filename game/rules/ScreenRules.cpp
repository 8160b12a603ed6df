// The screen's slide members: the rules work on the matrix, the screen moves the tiles they report.
#include "board/TilePlacement.h"
#include "rules/LevelRules.h"
#include "screen/MainGameScreen.h"

#include <cassert>

namespace {

// The tile still names its old cell (the matrix moved first), so it is found by that cell.
class ScreenSlides final : public SlideSink {
public:
    // Keeps a reference only, so a sink must not outlive its screen. Each sink here is a local of
    // one of the screen's own members and ends with that call.
    explicit ScreenSlides(MainGameScreen& screen) : screen_(screen) {}
    void onSlide(BoardPos from, BoardPos to) override {
        // Slides have to be applied one by one as they are reported. If a tile leaves cell 5 and
        // another then enters it, a postponed lookup for cell 5 could meet both tiles.
        Tuvo* tile = screen_.getTuvoFromListByPosInBoard(from);
        assert(tile && "a non-empty cell without its tile");
        // With NDEBUG the assert is compiled out, and this test then skips a cell without a tile
        // instead of dereferencing null.
        if (tile) placeTuvo(screen_, *tile, to);
    }

private:
    MainGameScreen& screen_;
};

} // namespace

// The rule takes both positions by value, so they are copied before the first slide. Moving tiles
// cannot change which lines get packed, even if the caller's references point into a tile.
void MainGameScreen::updateBoardByLevel(int level, const BoardPos& first, const BoardPos& second) {
    ScreenSlides sink(*this);
    rules::updateBoardByLevel(boardMatrix, level, first, second, sink);
}

// Both ends belong to the range: the split rules pass rows 1-4 and 5-8 to cover a whole column.
void MainGameScreen::updateColDown(int column, int lo, int hi) {
    ScreenSlides sink(*this);
    rules::updateColDown(boardMatrix, column, lo, hi, sink);
}

void MainGameScreen::updateColUp(int column, int lo, int hi) {
    ScreenSlides sink(*this);
    rules::updateColUp(boardMatrix, column, lo, hi, sink);
}

void MainGameScreen::updateLeft(int row, int lo, int hi) {
    ScreenSlides sink(*this);
    rules::updateLeft(boardMatrix, row, lo, hi, sink);
}

void MainGameScreen::updateRight(int row, int lo, int hi) {
    ScreenSlides sink(*this);
    rules::updateRight(boardMatrix, row, lo, hi, sink);
}

// Only the columns of the two cells matter; their rows are ignored.
void MainGameScreen::updateBoardDown(BoardPos first, BoardPos second) {
    ScreenSlides sink(*this);
    rules::updateBoardDown(boardMatrix, first, second, sink);
}

void MainGameScreen::updateBoardUp(BoardPos first, BoardPos second) {
    ScreenSlides sink(*this);
    rules::updateBoardUp(boardMatrix, first, second, sink);
}

void MainGameScreen::updateBoardLeft(BoardPos first, BoardPos second) {
    ScreenSlides sink(*this);
    rules::updateBoardLeft(boardMatrix, first, second, sink);
}

void MainGameScreen::updateBoardRight(BoardPos first, BoardPos second) {
    ScreenSlides sink(*this);
    rules::updateBoardRight(boardMatrix, first, second, sink);
}

// Handles a single row, so a removed pair on two rows needs two calls. The path by level does not
// come through here: it calls the rule in the logic directly, with one sink for both rows.
void MainGameScreen::updateLeftRightIn(int row) {
    ScreenSlides sink(*this);
    rules::updateLeftRightIn(boardMatrix, row, sink);
}

void MainGameScreen::updateLeftRightOut(int row) {
    ScreenSlides sink(*this);
    rules::updateLeftRightOut(boardMatrix, row, sink);
}

void MainGameScreen::updateUpDownIn(int column) {
    ScreenSlides sink(*this);
    rules::updateUpDownIn(boardMatrix, column, sink);
}

void MainGameScreen::updateUpDownOut(int column) {
    ScreenSlides sink(*this);
    rules::updateUpDownOut(boardMatrix, column, sink);
}

// The caller passes just the column; the rule derives the direction from the half it lies in.
void MainGameScreen::updateHUpHDown(int column) {
    ScreenSlides sink(*this);
    rules::updateHUpHDown(boardMatrix, column, sink);
}

void MainGameScreen::updateHDownHUp(int column) {
    ScreenSlides sink(*this);
    rules::updateHDownHUp(boardMatrix, column, sink);
}

void MainGameScreen::updateHRHL(int row) {
    ScreenSlides sink(*this);
    rules::updateHRHL(boardMatrix, row, sink);
}

void MainGameScreen::updateHLHR(int row) {
    ScreenSlides sink(*this);
    rules::updateHLHR(boardMatrix, row, sink);
}
