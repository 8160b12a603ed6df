// Shuffling over the C library's 48-bit generator and the deal of a new board.
#pragma once

#include "BoardTypes.h"

#include <array>
#include <vector>

namespace logic {

// In-place shuffle: for i from 1 up, swap element i with element lrand48() mod (i + 1).
void boardShuffle(std::vector<TypeOfTuvo>& list);

constexpr int kPairCount = kTileCount / 2;

// The 112 kinds of a new board, in the order the interior cells take them (scan order). Every
// kind from 1 to kindCount - 1 is picked before any repeats; kind kindCount is picked once.
std::vector<TypeOfTuvo> dealKinds(int kindCount);

// Writes a deal into the interior in scan order and clears the ring; cells past a short deal stay empty.
void fillBoard(BoardMatrix& m, const std::vector<TypeOfTuvo>& deal);

} // namespace logic
