// Which way the remaining tiles slide after a match, by level index, and the twelve slide rules.
#pragma once

#include "Compaction.h"

namespace logic {

enum class LevelRule {
    Static,       // nothing moves
    BoardDown,    // column of each removed cell packs down
    BoardUp,      // ... packs up
    BoardLeft,    // row of each removed cell packs left
    BoardRight,   // ... packs right
    LeftRightIn,  // row halves pack towards the centre columns 7 | 8
    LeftRightOut, // row halves pack away from them
    UpDownIn,     // column halves pack towards the centre rows 4 | 5
    UpDownOut,    // column halves pack away from them
    HUpHDown,     // left columns pack down, right columns up
    HDownHUp,     // left columns pack up, right columns down
    HRHL,         // lower rows pack left, upper rows right
    HLHR,         // lower rows pack right, upper rows left
};

// Level index -> rule; any index outside 0..12 slides as index 5.
LevelRule levelRuleFor(int level);

namespace rules {

// Split rules: on one line, the halves at columns 1-7 / 8-14 or rows 1-4 / 5-8.
void updateLeftRightIn(BoardMatrix& m, int row, SlideSink& sink);
void updateLeftRightOut(BoardMatrix& m, int row, SlideSink& sink);
void updateUpDownIn(BoardMatrix& m, int column, SlideSink& sink);
void updateUpDownOut(BoardMatrix& m, int column, SlideSink& sink);
void updateHUpHDown(BoardMatrix& m, int column, SlideSink& sink);
void updateHDownHUp(BoardMatrix& m, int column, SlideSink& sink);
void updateHRHL(BoardMatrix& m, int row, SlideSink& sink);
void updateHLHR(BoardMatrix& m, int row, SlideSink& sink);

// Whole-line rules over both removed cells, the first cell's line packed completely first.
void updateBoardDown(BoardMatrix& m, BoardPos first, BoardPos second, SlideSink& sink);
void updateBoardUp(BoardMatrix& m, BoardPos first, BoardPos second, SlideSink& sink);
void updateBoardLeft(BoardMatrix& m, BoardPos first, BoardPos second, SlideSink& sink);
void updateBoardRight(BoardMatrix& m, BoardPos first, BoardPos second, SlideSink& sink);

// The level's rule after the pair at `first` and `second` has left the matrix.
void updateBoardByLevel(BoardMatrix& m, int level, BoardPos first, BoardPos second, SlideSink& sink);

} // namespace rules

} // namespace logic
