// The connection test: a path of at most three straight segments through empty cells.
#pragma once

#include "BoardTypes.h"

namespace logic {

// True when every cell (x, y) with x between u and v (inclusive, either order) is empty.
bool checkLineRow(const BoardMatrix& m, int u, int v, int y);
// True when every cell (x, y) with y between u and v (inclusive, either order) is empty.
bool checkLineCol(const BoardMatrix& m, int u, int v, int x);

// Tries the candidate shapes in the game's fixed order and stops at the first that fits; `out`
// (may be null) receives its corner points, which are what the line display draws. The end cells
// themselves are never tested. Allocates nothing.
bool findPath(const BoardMatrix& m, BoardPos a, BoardPos b, Path* out);

} // namespace logic
