// The screen's slide members: the rules work on the matrix, the screen moves the tiles they report.
#include "rules/LevelRules.h"
#include "screen/MainGameScreen.h"
#include "screen/TilePlacement.h"

#include <cassert>

namespace {

// The tile still names its old cell (the matrix moved first), so it is found by that cell.
class ScreenSlides final : public logic::SlideSink {
public:
    explicit ScreenSlides(MainGameScreen& screen) : screen_(screen) {}
    void onSlide(BoardPos from, BoardPos to) override {
        Tuvo* tile = screen_.getTuvoFromListByPosInBoard(from);
        assert(tile && "a non-empty cell without its tile");
        if (tile) placeTuvo(screen_, *tile, to);
    }

private:
    MainGameScreen& screen_;
};

} // namespace

void MainGameScreen::updateBoardByLevel(int levelIndex, const BoardPos& first, const BoardPos& second) {
    ScreenSlides sink(*this);
    logic::rules::updateBoardByLevel(boardMatrix, levelIndex, first, second, sink);
}

void MainGameScreen::updateColDown(int column, int lo, int hi) {
    ScreenSlides sink(*this);
    logic::rules::updateColDown(boardMatrix, column, lo, hi, sink);
}

void MainGameScreen::updateColUp(int column, int lo, int hi) {
    ScreenSlides sink(*this);
    logic::rules::updateColUp(boardMatrix, column, lo, hi, sink);
}

void MainGameScreen::updateLeft(int row, int lo, int hi) {
    ScreenSlides sink(*this);
    logic::rules::updateLeft(boardMatrix, row, lo, hi, sink);
}

void MainGameScreen::updateRight(int row, int lo, int hi) {
    ScreenSlides sink(*this);
    logic::rules::updateRight(boardMatrix, row, lo, hi, sink);
}

void MainGameScreen::updateBoardDown(BoardPos first, BoardPos second) {
    ScreenSlides sink(*this);
    logic::rules::updateBoardDown(boardMatrix, first, second, sink);
}

void MainGameScreen::updateBoardUp(BoardPos first, BoardPos second) {
    ScreenSlides sink(*this);
    logic::rules::updateBoardUp(boardMatrix, first, second, sink);
}

void MainGameScreen::updateBoardLeft(BoardPos first, BoardPos second) {
    ScreenSlides sink(*this);
    logic::rules::updateBoardLeft(boardMatrix, first, second, sink);
}

void MainGameScreen::updateBoardRight(BoardPos first, BoardPos second) {
    ScreenSlides sink(*this);
    logic::rules::updateBoardRight(boardMatrix, first, second, sink);
}

void MainGameScreen::updateLeftRightIn(int row) {
    ScreenSlides sink(*this);
    logic::rules::updateLeftRightIn(boardMatrix, row, sink);
}

void MainGameScreen::updateLeftRightOut(int row) {
    ScreenSlides sink(*this);
    logic::rules::updateLeftRightOut(boardMatrix, row, sink);
}

void MainGameScreen::updateUpDownIn(int column) {
    ScreenSlides sink(*this);
    logic::rules::updateUpDownIn(boardMatrix, column, sink);
}

void MainGameScreen::updateUpDownOut(int column) {
    ScreenSlides sink(*this);
    logic::rules::updateUpDownOut(boardMatrix, column, sink);
}

void MainGameScreen::updateHUpHDown(int column) {
    ScreenSlides sink(*this);
    logic::rules::updateHUpHDown(boardMatrix, column, sink);
}

void MainGameScreen::updateHDownHUp(int column) {
    ScreenSlides sink(*this);
    logic::rules::updateHDownHUp(boardMatrix, column, sink);
}

void MainGameScreen::updateHRHL(int row) {
    ScreenSlides sink(*this);
    logic::rules::updateHRHL(boardMatrix, row, sink);
}

void MainGameScreen::updateHLHR(int row) {
    ScreenSlides sink(*this);
    logic::rules::updateHLHR(boardMatrix, row, sink);
}
