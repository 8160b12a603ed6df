// Packing one stretch of a column or row towards one end, reporting every tile that moves.
#pragma once

#include "board/BoardTypes.h"

namespace logic {

// Told after the matrix has moved a kind from one cell to another, so the tile can follow.
class SlideSink {
public:
    virtual void onSlide(BoardPos from, BoardPos to) = 0;

protected:
    ~SlideSink() = default;
};

namespace rules {

// Each packs cells lo..hi (inclusive) of one line: for every empty cell, from the end it packs
// towards, the nearest tile beyond it within the stretch is pulled in. Order is kept, cells outside
// the stretch are untouched.
void updateColDown(BoardMatrix& m, int column, int lo, int hi, SlideSink& sink); // towards row lo
void updateColUp(BoardMatrix& m, int column, int lo, int hi, SlideSink& sink);   // towards row hi
void updateLeft(BoardMatrix& m, int row, int lo, int hi, SlideSink& sink);       // towards column lo
void updateRight(BoardMatrix& m, int row, int lo, int hi, SlideSink& sink);      // towards column hi

} // namespace rules

} // namespace logic
