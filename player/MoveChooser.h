// How the built-in player picks a pair: every connectable pair of equal tiles, judged by how many
// pairs stay connectable after it is taken (and the level's slide has happened).
#pragma once

#include "board/BoardTypes.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace player {

using namespace logic;

struct Move {
    BoardPos a, b;
    int movesAfter = 0; // connectable pairs left once this pair is gone
};

// What the player expects to happen to the board after a pair is removed (the level's slide).
using SlideModel = std::function<void(BoardMatrix&, BoardPos first, BoardPos second)>;

// The level's slide, as the game's rules do it; empty for a level where nothing moves.
SlideModel boardSlideFor(int level);
// Pairs of equal, non-empty cells that pathExists joins, in scan order of their first cell.
// With a limit, stops once that many are found.
std::vector<Move> connectablePairs(const BoardMatrix& m, size_t limit = SIZE_MAX);
int countConnectablePairs(const BoardMatrix& m, int limit = INT_MAX);
// The pair after which most pairs stay connectable; the first in scan order among equals.
// Nothing when no pair is connectable.
std::optional<Move> chooseMove(const BoardMatrix& m, const SlideModel& slide);
// The best partner for an already selected cell, judged the same way.
std::optional<Move> choosePartner(const BoardMatrix& m, BoardPos selected, const SlideModel& slide);

// One step of a plan: the pair to take and the board it is taken from.
struct PlannedMove {
    Move move;
    BoardMatrix before;
};

// A sequence of pairs that clears the board, found by a depth-first search over the game's own
// path search and slide rules. When the search runs out of its node budget or every line of play
// gets stuck, the longest sequence it saw. Empty when no pair is connectable.
std::vector<PlannedMove> planMoves(const BoardMatrix& m, const SlideModel& slide, int nodeBudget);

} // namespace player
