// The level table and the slide rules built from the four compactions.
#include "LevelRules.h"

#include <array>

namespace logic {

namespace {

// The index is the level, so the order of the entries is the mapping itself: level 0 gives Static,
// 5 gives LeftRightIn and 12 gives HLHR. The array's size is also the bound that levelRuleFor
// tests. An entry left out at the end would still compile, as it would be zero-filled to Static.
constexpr std::array<LevelRule, 13> kRuleByLevel = {
    LevelRule::Static,     LevelRule::BoardDown,   LevelRule::BoardUp,      LevelRule::BoardLeft,
    LevelRule::BoardRight, LevelRule::LeftRightIn, LevelRule::LeftRightOut, LevelRule::UpDownIn,
    LevelRule::UpDownOut,  LevelRule::HUpHDown,    LevelRule::HDownHUp,     LevelRule::HRHL,
    LevelRule::HLHR,
};

// The far half starts at this value plus one, so the two halves neither overlap nor leave a gap.
constexpr int kLeftHalfLastCol = 7; // columns 1-7 | 8-14
constexpr int kLowHalfLastRow = 4;  // rows 1-4 | 5-8

} // namespace

LevelRule levelRuleFor(int level) {
    // The range test must come before the cast to size_t, since -1 would turn into a huge index.
    // Level 13 is the first one too high and falls back to LeftRightIn.
    if (level < 0 || level >= static_cast<int>(kRuleByLevel.size())) return LevelRule::LeftRightIn;
    return kRuleByLevel[static_cast<size_t>(level)];
}

namespace rules {

void updateLeftRightIn(BoardMatrix& m, int row, SlideSink& sink) {
    // The halves are handed over as two separate ranges: for row 3, columns 1-7 are packed right,
    // then columns 8-14 are packed left.
    updateRight(m, row, kFirstCol, kLeftHalfLastCol, sink);
    updateLeft(m, row, kLeftHalfLastCol + 1, kLastCol, sink);
}

void updateLeftRightOut(BoardMatrix& m, int row, SlideSink& sink) {
    updateRight(m, row, kLeftHalfLastCol + 1, kLastCol, sink);
    updateLeft(m, row, kFirstCol, kLeftHalfLastCol, sink);
}

void updateUpDownIn(BoardMatrix& m, int column, SlideSink& sink) {
    updateColUp(m, column, kFirstRow, kLowHalfLastRow, sink);
    updateColDown(m, column, kLowHalfLastRow + 1, kLastRow, sink);
}

void updateUpDownOut(BoardMatrix& m, int column, SlideSink& sink) {
    updateColDown(m, column, kFirstRow, kLowHalfLastRow, sink);
    updateColUp(m, column, kLowHalfLastRow + 1, kLastRow, sink);
}

void updateHUpHDown(BoardMatrix& m, int column, SlideSink& sink) {
    // The half picks the direction here, not the range: column 7 packs down and column 8 packs up,
    // each over its full height.
    if (column > kLeftHalfLastCol)
        updateColUp(m, column, kFirstRow, kLastRow, sink);
    else
        updateColDown(m, column, kFirstRow, kLastRow, sink);
}

void updateHDownHUp(BoardMatrix& m, int column, SlideSink& sink) {
    if (column > kLeftHalfLastCol)
        updateColDown(m, column, kFirstRow, kLastRow, sink);
    else
        updateColUp(m, column, kFirstRow, kLastRow, sink);
}

void updateHRHL(BoardMatrix& m, int row, SlideSink& sink) {
    // Rows 5-8 pack right and rows 1-4 left, each over the full width.
    if (row > kLowHalfLastRow)
        updateRight(m, row, kFirstCol, kLastCol, sink);
    else
        updateLeft(m, row, kFirstCol, kLastCol, sink);
}

void updateHLHR(BoardMatrix& m, int row, SlideSink& sink) {
    if (row > kLowHalfLastRow)
        updateLeft(m, row, kFirstCol, kLastCol, sink);
    else
        updateRight(m, row, kFirstCol, kLastCol, sink);
}

void updateBoardDown(BoardMatrix& m, BoardPos first, BoardPos second, SlideSink& sink) {
    updateColDown(m, first.col(), kFirstRow, kLastRow, sink);
    // When both removed cells share a column, this call runs on the column the first call has
    // already packed.
    updateColDown(m, second.col(), kFirstRow, kLastRow, sink);
}

void updateBoardUp(BoardMatrix& m, BoardPos first, BoardPos second, SlideSink& sink) {
    updateColUp(m, first.col(), kFirstRow, kLastRow, sink);
    updateColUp(m, second.col(), kFirstRow, kLastRow, sink);
}

void updateBoardLeft(BoardMatrix& m, BoardPos first, BoardPos second, SlideSink& sink) {
    updateLeft(m, first.row(), kFirstCol, kLastCol, sink);
    updateLeft(m, second.row(), kFirstCol, kLastCol, sink);
}

void updateBoardRight(BoardMatrix& m, BoardPos first, BoardPos second, SlideSink& sink) {
    updateRight(m, first.row(), kFirstCol, kLastCol, sink);
    updateRight(m, second.row(), kFirstCol, kLastCol, sink);
}

// Only one coordinate of each cell counts for a given rule. With removed cells at columns 3 and 9,
// HUpHDown packs column 3 down and column 9 up, whatever their rows are.
void updateBoardByLevel(BoardMatrix& m, int level, BoardPos first, BoardPos second, SlideSink& sink) {
    // The split rules run once for each removed cell's line, the first cell's line first.
    using Split = void (*)(BoardMatrix&, int, SlideSink&);
    // Captures by reference, which holds because the lambda is called only before this function
    // returns.
    const auto onRows = [&](Split rule) {
        rule(m, first.row(), sink);
        rule(m, second.row(), sink);
    };
    const auto onColumns = [&](Split rule) {
        rule(m, first.col(), sink);
        rule(m, second.col(), sink);
    };
    // There is no default, so a compiler that checks enum switches can point out a rule added
    // without a case. Such a rule would fall out of the switch and move nothing.
    switch (levelRuleFor(level)) {
    case LevelRule::Static:
        return;
    case LevelRule::BoardDown:
        return updateBoardDown(m, first, second, sink);
    case LevelRule::BoardUp:
        return updateBoardUp(m, first, second, sink);
    case LevelRule::BoardLeft:
        return updateBoardLeft(m, first, second, sink);
    case LevelRule::BoardRight:
        return updateBoardRight(m, first, second, sink);
    case LevelRule::LeftRightIn:
        return onRows(updateLeftRightIn);
    case LevelRule::LeftRightOut:
        return onRows(updateLeftRightOut);
    case LevelRule::UpDownIn:
        return onColumns(updateUpDownIn);
    case LevelRule::UpDownOut:
        return onColumns(updateUpDownOut);
    case LevelRule::HUpHDown:
        return onColumns(updateHUpHDown);
    case LevelRule::HDownHUp:
        return onColumns(updateHDownHUp);
    case LevelRule::HRHL:
        return onRows(updateHRHL);
    case LevelRule::HLHR:
        return onRows(updateHLHR);
    }
}

} // namespace rules

} // namespace logic
