// The screen's slide members: the rules work on the session's board, the screen moves the tiles they
// report.
#include "rules/LevelRules.h"
#include "screen/MainGameScreen.h"
#include "screen/TilePlacement.h"

#include <cassert>

// The tile still names its old cell (the matrix moved first), so it is found by that cell.
void MainGameScreen::onSlide(BoardPos from, BoardPos to) {
    // The look-up depends on each tile being moved as soon as its slide is reported. If (3,4) goes
    // to (3,3) and then (3,5) to (3,4), the first tile must have given up (3,4) before the second
    // takes it, or two tiles would name one cell.
    Tuvo* tile = getTuvoFromListByPosInBoard(from);
    // Board and tile list have to agree: a filled cell has its tile. A debug build stops here when
    // they do not; with asserts compiled out, the test below skips the move.
    assert(tile && "a non-empty cell without its tile");
    if (tile) placeTuvo(*this, *tile, to);
}

// Like the forwarders below, this hands the rules the session's board and the screen itself as the
// receiver of slides. The rules change the board and report moved cells to onSlide, so the tiles
// follow without the rules knowing about them.
void MainGameScreen::updateBoardByLevel(int levelIndex, const BoardPos& first, const BoardPos& second) {
    logic::rules::updateBoardByLevel(board(), levelIndex, first, second, *this);
}

// The range goes through as given, with no clamping or reordering of lo and hi here.
void MainGameScreen::updateColDown(int column, int lo, int hi) {
    logic::rules::updateColDown(board(), column, lo, hi, *this);
}

void MainGameScreen::updateColUp(int column, int lo, int hi) {
    logic::rules::updateColUp(board(), column, lo, hi, *this);
}

void MainGameScreen::updateLeft(int row, int lo, int hi) {
    logic::rules::updateLeft(board(), row, lo, hi, *this);
}

void MainGameScreen::updateRight(int row, int lo, int hi) {
    logic::rules::updateRight(board(), row, lo, hi, *this);
}

// The four board-wide slides take two cells in place of a line and its range, and leave it to the
// rules to work out which lines are affected.
void MainGameScreen::updateBoardDown(BoardPos first, BoardPos second) {
    logic::rules::updateBoardDown(board(), first, second, *this);
}

void MainGameScreen::updateBoardUp(BoardPos first, BoardPos second) {
    logic::rules::updateBoardUp(board(), first, second, *this);
}

void MainGameScreen::updateBoardLeft(BoardPos first, BoardPos second) {
    logic::rules::updateBoardLeft(board(), first, second, *this);
}

void MainGameScreen::updateBoardRight(BoardPos first, BoardPos second) {
    logic::rules::updateBoardRight(board(), first, second, *this);
}

// The remaining slides take just one line. Rows and columns are both plain ints, so a mix-up still
// compiles: the left and right slides want a row, the up and down ones a column.
void MainGameScreen::updateLeftRightIn(int row) { logic::rules::updateLeftRightIn(board(), row, *this); }

void MainGameScreen::updateLeftRightOut(int row) { logic::rules::updateLeftRightOut(board(), row, *this); }

void MainGameScreen::updateUpDownIn(int column) { logic::rules::updateUpDownIn(board(), column, *this); }

void MainGameScreen::updateUpDownOut(int column) { logic::rules::updateUpDownOut(board(), column, *this); }

void MainGameScreen::updateHUpHDown(int column) { logic::rules::updateHUpHDown(board(), column, *this); }

void MainGameScreen::updateHDownHUp(int column) { logic::rules::updateHDownHUp(board(), column, *this); }

// The HR and HL pair works on a row, unlike the HUp and HDown pair above, which takes a column.
void MainGameScreen::updateHRHL(int row) { logic::rules::updateHRHL(board(), row, *this); }

void MainGameScreen::updateHLHR(int row) { logic::rules::updateHLHR(board(), row, *this); }
