// The path search: each candidate family in its order with the points it draws; on random boards a
// breadth-first search judges the yes/no answer and a model of the candidate order the drawn points.
#include "BoardPicture.h"
#include "board/PathSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <random>

using namespace logic;

namespace {

// Fewest-turns search over (cell, direction); only the two end cells may hold tiles.
bool bfsConnects(const BoardMatrix& m, BoardPos a, BoardPos b, int maxTurns) {
    // Directions 0 to 3 are right, left, up and down; up is +1 because row numbers grow towards
    // the top line of a picture.
    constexpr int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    // A state is a cell together with the direction it was entered by and the turns spent so far.
    // The direction has to be part of it, because it decides whether the next step costs a turn.
    struct State {
        int x, y, dir, turns;
    };
    // Fewest turns known for each cell and entry direction. One number per cell would not do: a
    // cell reached with 1 turn going right and with 1 turn going up has different cheap
    // continuations.
    std::array<std::array<std::array<int, 4>, kBoardRows>, kBoardCols> best;
    // 1000 stands above any turn count the callers allow (2 or 3), so the first arrival in a cell
    // passes the comparison in step.
    for (auto& col : best)
        for (auto& cell : col)
            cell.fill(1000);
    const int ax = a.col(), ay = a.row(), bx = b.col(), by = b.row();
    std::deque<State> open;
    // Tries the neighbour of (x, y) in direction dir. True means that neighbour is b and the
    // search is over; false covers both a barred cell and one that was recorded and queued.
    auto step = [&](int x, int y, int dir, int turns) -> bool {
        const int nx = x + dx[dir], ny = y + dy[dir];
        // The limits are those of the whole matrix, not of the interior, so paths may run through
        // the outer ring.
        if (nx < 0 || ny < 0 || nx >= kBoardCols || ny >= kBoardRows) return false;
        // The target is tested before the emptiness check, since b normally holds a tile and would
        // otherwise count as a wall.
        if (nx == bx && ny == by) return true;
        // The start cell is barred by position as well as by content: on the random boards a may
        // be an empty cell, and a path has no use for crossing its own start.
        if ((nx == ax && ny == ay) || m.at(nx, ny) != kNoTuvo) return false;
        int& seen = best[static_cast<size_t>(nx)][static_cast<size_t>(ny)][static_cast<size_t>(dir)];
        // An arrival with equally many turns is dropped too. Each accepted arrival lowers a stored
        // number, which is what makes the search end.
        if (turns >= seen) return false;
        seen = turns;
        open.push_back({nx, ny, dir, turns});
        return false;
    };
    // Leaving the start is free in all four directions; only a later change of direction counts as
    // a turn. Neighbouring cells are therefore joined right here with 0 turns.
    for (int d = 0; d < 4; ++d)
        if (step(ax, ay, d, 0)) return true;
    // The queue is first in, first out and not sorted by turns, because going straight costs 0 and
    // turning costs 1. The answer does not depend on that order, as a cheaper arrival puts its
    // cell into the queue again.
    while (!open.empty()) {
        const State s = open.front();
        open.pop_front();
        // The same cell and direction were reached with fewer turns after this entry was queued;
        // the cheaper entry does the work.
        if (s.turns > best[static_cast<size_t>(s.x)][static_cast<size_t>(s.y)][static_cast<size_t>(s.dir)])
            continue;
        for (int d = 0; d < 4; ++d) {
            // Reversing counts as one turn like any other change of direction. It cannot win
            // anything, since it only leads back over cells already reached more cheaply.
            const int t = s.turns + (d == s.dir ? 0 : 1);
            // The limit is checked before the step, so that b is never accepted on a move that
            // would need one turn too many.
            if (t <= maxTurns && step(s.x, s.y, d, t)) return true;
        }
    }
    return false;
}

// The candidate order written as data: every candidate's corner points in the order the game tries
// them, the first whose legs cross only empty cells (the end cells aside) being the one drawn.
using Corners = std::vector<BoardPos>;

// Walks every leg cell by cell, both of its corners included. The first and last corner are the
// cells of the pair and may hold tiles, wherever on the walk they turn up; any other tile rejects
// the candidate.
bool legsAreClear(const BoardMatrix& m, const Corners& corners) {
    const BoardPos a = corners.front(), b = corners.back();
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        int x = corners[i].col(), y = corners[i].row();
        const int tx = corners[i + 1].col(), ty = corners[i + 1].row();
        // The cell is examined before the test for the leg's end, so the corner itself is covered.
        // A leg of length zero checks its single cell and stops.
        while (true) {
            if (!(cellAt(x, y) == a) && !(cellAt(x, y) == b) && m.at(x, y) != kNoTuvo) return false;
            if (x == tx && y == ty) break;
            // Each comparison pair yields -1, 0 or 1. On an axis-aligned leg one of the two stays
            // 0: from (8, 2) to (3, 2) x falls by 1 per round and y stands still.
            x += (tx > x) - (tx < x);
            y += (ty > y) - (ty < y);
        }
    }
    return true;
}

// Lists every candidate between two different cells without looking at the board; modelPath
// filters them later. The order of the push_back calls is the order of preference, so moving a
// block changes which line is expected to be drawn.
std::vector<Corners> candidatesInOrder(BoardPos a, BoardPos b) {
    const int x1 = std::min(a.col(), b.col()), x2 = std::max(a.col(), b.col());
    const int y1 = std::min(a.row(), b.row()), y2 = std::max(a.row(), b.row());
    const auto c = cellAt;
    std::vector<Corners> out;
    // All four helpers count upwards and include the ring. Hence the families to the right and
    // above begin next to the pair, while those to the left and below begin at the edge, column 0
    // or row 0. A start beyond the last column or row adds nothing.
    auto columnsRight = [&](int from, auto corners) {
        for (int col = from; col <= kBoardCols - 1; ++col)
            out.push_back(corners(col)); // nearest first
    };
    auto columnsLeft = [&](int to, auto corners) {
        for (int col = 0; col <= to; ++col)
            out.push_back(corners(col)); // outermost first
    };
    auto rowsUp = [&](int from, auto corners) {
        for (int row = from; row <= kBoardRows - 1; ++row)
            out.push_back(corners(row));
    };
    auto rowsDown = [&](int to, auto corners) {
        for (int row = 0; row <= to; ++row)
            out.push_back(corners(row));
    };
    // Same column: the direct line, then U-shaped detours to the right and to the left. No corner
    // or middle shapes exist here, so the function returns early.
    if (x1 == x2) {
        // The direct line is the one candidate kept in argument order; all the others are built
        // from sorted coordinates and come out the same when a and b are swapped.
        out.push_back({a, b}); // adjacent or straight
        // Starts at the lower cell. For (5, 3) and (5, 6) with column 7 it gives (5, 3), (7, 3),
        // (7, 6), (5, 6).
        auto around = [&](int col) { return Corners{c(x1, y1), c(col, y1), c(col, y2), c(x1, y2)}; };
        columnsRight(x1 + 1, around);
        columnsLeft(x1 - 1, around);
        return out;
    }
    // Same row: the same scheme turned by a quarter, with detours above before those below.
    if (y1 == y2) {
        out.push_back({a, b});
        // Starts at the left cell. For (3, 4) and (7, 4) with row 6 it gives (3, 4), (3, 6), (7,
        // 6), (7, 4).
        auto around = [&](int row) { return Corners{c(x1, y1), c(x1, row), c(x2, row), c(x2, y1)}; };
        rowsUp(y1 + 1, around);
        rowsDown(y1 - 1, around);
        return out;
    }
    // True when the cell further right is also the higher one. Swapping a and b flips both
    // comparisons, so the result stays. Example: a = (8, 2), b = (3, 6) gives false == true, a
    // falling pair, with P = (3, 6) and Q = (8, 2).
    const bool rising = (a.col() < b.col()) == (a.row() < b.row());
    // P is the cell on the left, Q the one on the right.
    const BoardPos p = rising ? c(x1, y1) : c(x1, y2), q = rising ? c(x2, y2) : c(x2, y1);
    // The one-turn corner on the lower row comes first.
    if (rising) {
        // For (3, 2) and (8, 6) this is the corner (8, 2), followed by the corner (3, 6). Both are
        // drawn from P, which is the lower cell of a rising pair.
        out.push_back({p, c(x2, y1), q});
        out.push_back({p, c(x1, y2), q});
    } else {
        // Only the lower corner is drawn from Q. With P = (3, 6) and Q = (8, 2) the candidates are
        // (8, 2), (3, 2), (3, 6) and then (3, 6), (8, 6), (8, 2).
        out.push_back({q, c(x1, y1), p});
        out.push_back({p, c(x2, y2), q});
    }
    // Middles between the cells: columns left to right, then rows bottom to top, drawn from P.
    for (int col = x1 + 1; col <= x2 - 1; ++col)
        out.push_back({p, c(col, p.row()), c(col, q.row()), q});
    // P lies on the left in both cases, so x1 is its column and x2 that of Q. Cells in
    // neighbouring rows leave this loop empty, as neighbouring columns do with the loop before it.
    for (int row = y1 + 1; row <= y2 - 1; ++row)
        out.push_back({p, c(x1, row), c(x2, row), q});
    // Detours outside both cells, right, left, up, down; a falling pair draws them from Q.
    const BoardPos from = rising ? p : q, to = rising ? q : p;
    // The start is the lower cell for rising and falling pairs alike. The falling pair (3, 6), (8,
    // 2) with column 9 gives (8, 2), (9, 2), (9, 6), (3, 6).
    auto viaColumn = [&](int col) { return Corners{from, c(col, from.row()), c(col, to.row()), to}; };
    auto viaRow = [&](int row) { return Corners{from, c(from.col(), row), c(to.col(), row), to}; };
    // The ranges begin just outside the pair. The columns x1 and x2 themselves would only repeat
    // the one-turn corners, and those between them have been listed already.
    columnsRight(x2 + 1, viaColumn);
    columnsLeft(x1 - 1, viaColumn);
    rowsUp(y2 + 1, viaRow);
    rowsDown(y1 - 1, viaRow);
    return out;
}

// The first clear candidate wins even if a later one is shorter on the board. No value means that
// none of the shapes fits, which the random test compares with the plain yes/no answer.
std::optional<Corners> modelPath(const BoardMatrix& m, BoardPos a, BoardPos b) {
    for (const Corners& candidate : candidatesInOrder(a, b))
        if (legsAreClear(m, candidate)) return candidate;
    return std::nullopt;
}

// A drawn path must be what it claims: axis-aligned legs from one end cell to the other through
// empty cells only.
void expectValidPath(const BoardMatrix& m, BoardPos a, BoardPos b, const Path& path) {
    // ASSERT leaves this function at once, so the count is known to be between 2 and 4 before it
    // is used as an index. That means one to three legs, or at most two turns.
    ASSERT_GE(path.count, 2);
    ASSERT_LE(path.count, 4);
    const BoardPos first = path.points[0], last = path.points[static_cast<size_t>(path.count - 1)];
    // Either end may come first: a line with turns has its own fixed direction, and only a direct
    // line follows the arguments.
    EXPECT_TRUE((first == a && last == b) || (first == b && last == a)) << describe(path);
    for (int i = 0; i + 1 < path.count; ++i) {
        const BoardPos p = path.points[static_cast<size_t>(i)], q = path.points[static_cast<size_t>(i + 1)];
        // Exactly one coordinate must change. This rejects slanted legs and also legs of length
        // zero, and it guarantees that the walk below arrives at q.
        ASSERT_TRUE((p.x == q.x) != (p.y == q.y)) << "leg " << i << " of " << describe(path);
        const int sx = (q.col() > p.col()) - (q.col() < p.col()),
                  sy = (q.row() > p.row()) - (q.row() < p.row());
        // The loop has no condition of its own; it is left by the break after q has been checked,
        // so both corners of every leg are covered.
        for (int x = p.col(), y = p.row();; x += sx, y += sy) {
            // The range check has to come before the matrix is read at this cell.
            ASSERT_TRUE(x >= 0 && y >= 0 && x < kBoardCols && y < kBoardRows) << describe(path);
            const BoardPos c = cellAt(x, y);
            // The cells of the pair may hold tiles. A tile elsewhere is reported without stopping,
            // so one run shows every cell that is in the way.
            if (!(c == a) && !(c == b)) {
                EXPECT_EQ(m[c], kNoTuvo) << "through a tile at " << x << "," << y << " " << describe(path);
            }
            if (x == q.col() && y == q.row()) break;
        }
    }
}

// One picture with the exact points expected for findPath from 'a' to 'b', in drawing order. The
// name appears in failure messages. A case with no points is also required to be solvable with
// three turns, so a fully walled-in pair does not fit there.
struct FamilyCase {
    const char* name;
    PictureRows rows;
    std::vector<BoardPos> points; // empty: no path
};

// clang-format off
const FamilyCase kFamilies[] = {
    {"A1 adjacent in a full column",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##b###########.",
      ".##a###########.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{3, 4}, {3, 5}}},
    {"A1 keeps the order of the arguments",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##a###########.",
      ".##b###########.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{3, 5}, {3, 4}}},
    {"A2 straight",
     {"................",
      ".##############.",
      ".##############.",
      ".##b###########.",
      ".##.###########.",
      ".##.###########.",
      ".##.###########.",
      ".##a###########.",
      ".##############.",
      "................"},
     {{3, 2}, {3, 6}}},
    {"A3 nearest free column on the right",
     {"................",
      "................",
      "................",
      ".....b..........",
      "......#.........",
      ".....#..........",
      ".....a..........",
      "................",
      "................",
      "................"},
     {{5, 3}, {7, 3}, {7, 6}, {5, 6}}},
    {"A3 points do not depend on the argument order",
     {"................",
      "................",
      "................",
      ".....a..........",
      "......#.........",
      ".....#..........",
      ".....b..........",
      "................",
      "................",
      "................"},
     {{5, 3}, {7, 3}, {7, 6}, {5, 6}}},
    {"A4 outermost column on the left",
     {"................",
      "................",
      "................",
      ".....b..........",
      "................",
      ".....#..........",
      ".....a#.........",
      "................",
      "................",
      "................"},
     {{5, 3}, {0, 3}, {0, 6}, {5, 6}}},
    {"A4 when the upper leg on the right is blocked",
     {"................",
      "................",
      "................",
      ".....b#.........",
      "................",
      ".....#..........",
      ".....a..........",
      "................",
      "................",
      "................"},
     {{5, 3}, {0, 3}, {0, 6}, {5, 6}}},
    {"A fails with both lower legs blocked",
     {"................",
      "................",
      "................",
      ".....b..........",
      "................",
      ".....#..........",
      "....#a#.........",
      "................",
      "................",
      "................"},
     {}},
    {"B1 adjacent in a full row",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##############.",
      ".######ab######.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{7, 4}, {8, 4}}},
    {"B2 straight",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##a...b#######.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{3, 4}, {7, 4}}},
    {"B2 keeps the order of the arguments",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##b...a#######.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{7, 4}, {3, 4}}},
    {"B3 nearest free row above",
     {"................",
      "................",
      "................",
      "................",
      "....#...........",
      "...a.#.b........",
      "................",
      "................",
      "................",
      "................"},
     {{3, 4}, {3, 6}, {7, 6}, {7, 4}}},
    {"B4 outermost row below",
     {"................",
      "................",
      "................",
      "................",
      "...#............",
      "...a.#.b........",
      "................",
      "................",
      "................",
      "................"},
     {{3, 4}, {3, 0}, {7, 0}, {7, 4}}},
    {"B fails with a leg blocked above and below",
     {"................",
      "................",
      "................",
      "................",
      "...#............",
      "...a.#.b........",
      "...#............",
      "................",
      "................",
      "................"},
     {}},
    {"C1 falling: the lower corner first",
     {"................",
      "................",
      "................",
      "...a............",
      "................",
      "................",
      "................",
      "........b.......",
      "................",
      "................"},
     {{8, 2}, {3, 2}, {3, 6}}},
    {"C2 falling: the upper corner",
     {"................",
      "................",
      "................",
      "...a............",
      "................",
      "................",
      "................",
      "...#....b.......",
      "................",
      "................"},
     {{3, 6}, {8, 6}, {8, 2}}},
    {"C3 falling: vertical middle, left to right",
     {"................",
      "................",
      "................",
      "...a....#.......",
      "................",
      "....#...........",
      "................",
      "...#....b.......",
      "................",
      "................"},
     {{3, 6}, {5, 6}, {5, 2}, {8, 2}}},
    {"C4 falling: horizontal middle, the lower of two free rows",
     {"................",
      "................",
      "................",
      "...a....#.......",
      "....####........",
      "................",
      "................",
      "...#....b.......",
      "................",
      "................"},
     {{3, 6}, {3, 3}, {8, 3}, {8, 2}}},
    {"C5 falling: nearest column on the right",
     {"................",
      "................",
      "................",
      "...a............",
      "....####........",
      "....#####.......",
      "....####........",
      "...#....b.......",
      "................",
      "................"},
     {{8, 2}, {9, 2}, {9, 6}, {3, 6}}},
    {"C6 falling: outermost column on the left",
     {"................",
      "................",
      "................",
      "...a............",
      "....####........",
      "...######.......",
      "....####........",
      "........b#......",
      "................",
      "................"},
     {{8, 2}, {0, 2}, {0, 6}, {3, 6}}},
    {"C7 falling: nearest row above",
     {"................",
      "................",
      "................",
      "...a.#..........",
      "....####........",
      "...#####........",
      "....####........",
      "..#.....b.......",
      "................",
      "................"},
     {{8, 2}, {8, 7}, {3, 7}, {3, 6}}},
    {"C8 falling: outermost row below",
     {"................",
      "................",
      "...#............",
      "...a.#..........",
      "....####........",
      "....####........",
      "....####........",
      ".....#..b.......",
      "................",
      "................"},
     {{8, 2}, {8, 0}, {3, 0}, {3, 6}}},
    {"C fails: three turns needed",
     {"................",
      "................",
      "...#............",
      "...a.#..........",
      "....####........",
      "....####........",
      "....####........",
      ".....#..b.......",
      "...#............",
      "................"},
     {}},
    {"D1 rising: turns at (x2, y1)",
     {"................",
      "................",
      "................",
      "........b.......",
      "................",
      "................",
      "................",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {8, 2}, {8, 6}}},
    {"D1 rising, arguments swapped",
     {"................",
      "................",
      "................",
      "........a.......",
      "................",
      "................",
      "................",
      "...b............",
      "................",
      "................"},
     {{3, 2}, {8, 2}, {8, 6}}},
    {"D2 rising: the upper corner",
     {"................",
      "................",
      "................",
      "........b.......",
      "................",
      "................",
      "................",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {3, 6}, {8, 6}}},
    {"D3 rising: vertical middle",
     {"................",
      "................",
      "................",
      "...#....b.......",
      "................",
      "....#...........",
      "................",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {5, 2}, {5, 6}, {8, 6}}},
    {"D4 rising: horizontal middle, the lower of two free rows",
     {"................",
      "................",
      "................",
      "...#....b.......",
      "....####........",
      "................",
      "................",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {3, 3}, {8, 3}, {8, 6}}},
    {"D5 rising: nearest column on the right",
     {"................",
      "................",
      "................",
      "........b.......",
      "....####........",
      "...######.......",
      "....####........",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {9, 2}, {9, 6}, {8, 6}}},
    {"D6 rising: outermost column on the left",
     {"................",
      "................",
      "................",
      "........b#......",
      "....####........",
      "...######.......",
      "....####........",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {0, 2}, {0, 6}, {8, 6}}},
    {"D7 rising: nearest row above",
     {"................",
      "................",
      "................",
      ".....#..b#......",
      "....####........",
      "....#####.......",
      "....####........",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {3, 7}, {8, 7}, {8, 6}}},
    {"D8 rising: outermost row below",
     {"................",
      "................",
      "........#.......",
      ".....#..b.......",
      "....####........",
      "....####........",
      "....####........",
      "...a.#..........",
      "................",
      "................"},
     {{3, 2}, {3, 0}, {8, 0}, {8, 6}}},
    {"D1 blocked on its row leg",
     {"................",
      "................",
      "................",
      "........b.......",
      "................",
      "................",
      "................",
      "...a.#..........",
      "................",
      "................"},
     {{3, 2}, {3, 6}, {8, 6}}},
    {"D1 blocked on its column leg",
     {"................",
      "................",
      "................",
      "........b.......",
      "................",
      "........#.......",
      "................",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {3, 6}, {8, 6}}},
    {"D3 blocked on its column leg: next column",
     {"................",
      "................",
      "................",
      "...#....b.......",
      "................",
      "....#...........",
      "................",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {5, 2}, {5, 6}, {8, 6}}},
    {"D3 blocked on its lower row leg: every column",
     {"................",
      "................",
      "................",
      "...#....b.......",
      "................",
      "................",
      "................",
      "...a#...#.......",
      "................",
      "................"},
     {{3, 2}, {3, 3}, {8, 3}, {8, 6}}},
    {"D3 blocked on its upper row leg: every column",
     {"................",
      "................",
      "................",
      "...#...#b.......",
      "................",
      "................",
      "................",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {3, 3}, {8, 3}, {8, 6}}},
    {"C5 blocked on its column leg: next column",
     {"................",
      "................",
      "................",
      "...a............",
      "....####........",
      "....######......",
      "....####........",
      "...#....b.......",
      "................",
      "................"},
     {{8, 2}, {10, 2}, {10, 6}, {3, 6}}},
    {"D fails: three turns needed",
     {"................",
      "................",
      "........#.......",
      ".....#..b.......",
      "....####........",
      "....####........",
      "....####........",
      "...a.#..........",
      "........#.......",
      "................"},
     {}},

};
// clang-format on

TEST(PathSearch, EachCandidateFamilyInItsOrderWithItsPoints) {
    for (const FamilyCase& c : kFamilies) {
        SCOPED_TRACE(c.name);
        const Picture p = parsePicture(c.rows);
        Path path;
        const bool joined = findPath(p.m, p.a, p.b, &path);
        // The answer must not depend on whether the caller asks for the points; a null path is the
        // plain yes/no query.
        EXPECT_EQ(findPath(p.m, p.a, p.b, nullptr), joined);
        if (c.points.empty()) {
            EXPECT_FALSE(joined) << describe(path) << "\n" << drawPicture(p.m);
            // These two lines test the picture itself: the pair must be out of reach with two
            // turns and within reach with three, so that the case fails because of the turn limit
            // and not because of a wall drawn by mistake.
            EXPECT_FALSE(bfsConnects(p.m, p.a, p.b, 2));
            EXPECT_TRUE(bfsConnects(p.m, p.a, p.b, 3)) << "meant as a three-turn pair";
            continue;
        }
        // Stops the test here when no path was found, since the points in path would mean nothing
        // afterwards.
        ASSERT_TRUE(joined) << drawPicture(p.m);
        // Comparing the text forms covers number, order and position of the points at once, and a
        // failure prints both lines readably.
        EXPECT_EQ(describe(path), describe(c.points)) << drawPicture(p.m);
        // The expected points are typed by hand, so the drawn line is also checked against the
        // board: a slip in a table entry that crosses a tile shows up here.
        expectValidPath(p.m, p.a, p.b, path);
    }
}

// A single tile on an otherwise empty board, so each range is empty exactly when it does not
// contain that tile's position on the line.
TEST(PathSearch, LineChecksAreInclusiveInEitherOrder) {
    const Picture p = parsePicture({"................", //
                                    "................", //
                                    "................", //
                                    "................", //
                                    "................", //
                                    ".....#..........", //
                                    "................", //
                                    "................", //
                                    "................", //
                                    "................"});
    // The tile is at (5, 4).
    struct Check {
        // u and v are the two ends of the range and line is the fixed row or column; row chooses
        // between them, and empty is the expected answer.
        int u, v, line;
        bool row, empty;
    } checks[] = {
        {1, 4, 4, true, true},   {4, 1, 4, true, true},  {1, 5, 4, true, false}, {9, 5, 4, true, false},
        {5, 5, 4, true, false},  {6, 6, 4, true, true},  {0, 15, 3, true, true}, {0, 9, 5, false, false},
        {4, 4, 5, false, false}, {3, 3, 5, false, true}, {9, 5, 5, false, true}, {4, 0, 6, false, true},
    };
    // Two neighbouring cases show the inclusive end: row 4 from column 9 to 5 ends on the tile and
    // is not empty, while column 5 from row 9 to 5 stops one cell above it and is. The range 5..5
    // in row 4 consists of the tile alone.
    for (const Check& c : checks) {
        SCOPED_TRACE(testing::Message() << (c.row ? "row " : "col ") << c.line << " " << c.u << ".." << c.v);
        EXPECT_EQ(c.row ? checkLineRow(p.m, c.u, c.v, c.line) : checkLineCol(p.m, c.u, c.v, c.line), c.empty);
    }
}

// Boards of every density from empty to full, pairs anywhere inside; the tables must agree with the
// search over all paths of at most two turns and draw the points the model of the order draws.
TEST(PathSearch, AgreesWithBreadthFirstSearchOnRandomBoards) {
    // The fixed seed makes a failure repeatable with the same build. The standard prescribes the
    // engine's numbers but not how the distributions use them, so another standard library may
    // produce other boards.
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> col(kFirstCol, kLastCol), row(kFirstRow, kLastRow);
    std::uniform_real_distribution<double> unit(0, 1);
    int pairs = 0, joined = 0;
    for (int board = 0; board < 2500; ++board) {
        BoardMatrix m;
        // Drawn once per board: a fixed density would give mostly joined or mostly blocked pairs
        // and leave one of the two answers thinly tested.
        const double density = unit(rng);
        // Only interior cells are written; the ring is left as a new BoardMatrix has it.
        for (int x = kFirstCol; x <= kLastCol; ++x)
            for (int y = kFirstRow; y <= kLastRow; ++y)
                m.at(x, y) = unit(rng) < density ? kBlock : kNoTuvo;
        for (int k = 0; k < 48; ++k) {
            // The two cells are chosen without regard to their contents, so either may be empty or
            // blocked. The comparison is about the way between them, not about matching kinds.
            const BoardPos a = cellAt(col(rng), row(rng)), b = cellAt(col(rng), row(rng));
            // Equal cells are no pair and are left out of the count as well.
            if (a == b) continue;
            ++pairs;
            Path path, back;
            const bool found = findPath(m, a, b, &path);
            // ASSERT ends the whole test at the first disagreement, so the output holds one board
            // to study and not thousands.
            ASSERT_EQ(found, bfsConnects(m, a, b, 2))
                << "(" << a.col() << "," << a.row() << ")-(" << b.col() << "," << b.row() << ")\n"
                << drawPicture(m);
            // Swapping the cells must never change the answer, though it may change the points,
            // which are compared further down.
            ASSERT_EQ(findPath(m, b, a, &back), found);
            const std::optional<Corners> expected = modelPath(m, a, b);
            // Has to hold before expected is dereferenced below. It also ties the candidate list
            // to the search: a missing shape would show as a pair that is joined but has no
            // candidate.
            ASSERT_EQ(expected.has_value(), found);
            if (!found) continue;
            ++joined;
            // The breadth-first search only says whether a path exists; which of several possible
            // lines is drawn is decided by this comparison with the model.
            ASSERT_EQ(describe(path), describe(*expected))
                << "(" << a.col() << "," << a.row() << ")-(" << b.col() << "," << b.row() << ")\n"
                << drawPicture(m);
            expectValidPath(m, a, b, path);
            // Two points mean a direct line, which runs from the first argument to the second, so
            // the swapped call returns it reversed. Lines with turns must come back identical.
            if (path.count == 2)
                EXPECT_TRUE(back.points[0] == b && back.points[1] == a);
            else
                EXPECT_EQ(describe(back), describe(path))
                    << "only a one-segment line follows the argument order";
        }
    }
    // 2500 boards with 48 draws make 120000 pairs at most. Two draws from the 14 by 8 interior
    // coincide about once in 112, which leaves roughly 119000, so the bound has room to spare.
    EXPECT_GE(pairs, 100000);
    // Both answers must be well represented for the comparison to mean something.
    EXPECT_GT(joined, pairs / 5);
    // For 119000 pairs the joined ones must number more than 23800 and fewer than 95200. A change
    // to the density or the pair selection that tips the balance fails here.
    EXPECT_LT(joined, pairs * 4 / 5);
}

} // namespace
