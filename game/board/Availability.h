// The test for a remaining move: some two cells of one kind that the path search can join.
#pragma once

#include "BoardTypes.h"

namespace logic {

// Kinds in scan order of first appearance, each kind's cells in scan order, pairs in order; stops at
// the first pair that connects. An empty matrix has no move (the caller decides what a cleared
// board means). Allocates nothing.
bool hasMove(const BoardMatrix& m);

} // namespace logic
