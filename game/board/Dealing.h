// Shuffling over the 48-bit generator and the deal of a new board.
#pragma once

#include "BoardTypes.h"
#include "Rand48.h"

#include <array>
#include <vector>

namespace logic {

// In-place shuffle: for i from 1 up, swap element i with element random.next() mod (i + 1).
void boardShuffle(std::vector<TypeOfTuvo>& list, Rand48& random);

constexpr int kPairCount = kTileCount / 2;

// The 112 kinds of a new board, in the order the interior cells take them (scan order). Every
// kind from 1 to kindCount - 1 is picked before any repeats; kind kindCount is picked once.
std::vector<TypeOfTuvo> dealKinds(int kindCount, Rand48& random);

// Writes a deal into the interior in scan order and clears the ring; cells past a short deal stay empty.
void fillBoard(BoardMatrix& m, const std::vector<TypeOfTuvo>& deal);

} // namespace logic
