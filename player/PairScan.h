// Finding a board's connectable pairs quickly: each cell is paired only with the later cells of its
// own kind, and a line found on one board can be checked again on the next without a search.
#pragma once

#include "board/BoardTypes.h"
#include "board/PathSearch.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace player {

using namespace logic;

// Beyond this many pairs left, a board is safe enough; counting further only costs time.
constexpr int kEnoughMoves = 6;

constexpr int kCells = kBoardCols * kBoardRows;

inline BoardPos cellOf(int i) {
    return BoardPos(static_cast<float>(i / kBoardRows), static_cast<float>(i % kBoardRows));
}

// For every cell, the next cell in scan order that holds the same kind (-1: none), so the pairs
// of a board are found by walking each kind's own cells instead of every later cell.
class SameKindLinks {
public:
    explicit SameKindLinks(const BoardMatrix& m) {
        constexpr int kDirect = 256; // the game's kinds; any other value is looked up the slow way
        std::array<int16_t, kDirect> last;
        last.fill(-1);
        for (int i = kCells - 1; i >= 0; --i) {
            const TypeOfTuvo k = m.cells[static_cast<size_t>(i)];
            int16_t& next = next_[static_cast<size_t>(i)];
            next = -1;
            if (k == kNoTuvo) continue;
            if (k > 0 && k < kDirect) {
                next = last[static_cast<size_t>(k)];
                last[static_cast<size_t>(k)] = static_cast<int16_t>(i);
                continue;
            }
            for (int j = i + 1; j < kCells && next < 0; ++j)
                if (m.cells[static_cast<size_t>(j)] == k) next = static_cast<int16_t>(j);
        }
    }
    int next(int i) const { return next_[static_cast<size_t>(i)]; }

private:
    std::array<int16_t, kCells> next_;
};

// For every tile, whether one of its four neighbours is empty. A line leaves a tile through an
// empty neighbour unless its partner is that neighbour, so a walled-in tile joins only an adjacent
// partner: such pairs need no search, and skipping them changes no answer.
class OpenTiles {
public:
    explicit OpenTiles(const BoardMatrix& m) {
        for (int x = 0; x < kBoardCols; ++x)
            for (int y = 0; y < kBoardRows; ++y) {
                const bool edge = x == 0 || y == 0 || x == kBoardCols - 1 || y == kBoardRows - 1;
                open_[static_cast<size_t>(x * kBoardRows + y)] =
                    edge || m.at(x - 1, y) == kNoTuvo || m.at(x + 1, y) == kNoTuvo ||
                    m.at(x, y - 1) == kNoTuvo || m.at(x, y + 1) == kNoTuvo;
            }
    }
    // False only when no line can join cells i and j (both tiles, not neighbours).
    bool mayJoin(int i, int j) const {
        if (open_[static_cast<size_t>(i)] && open_[static_cast<size_t>(j)]) return true;
        const int dx = i / kBoardRows - j / kBoardRows, dy = i % kBoardRows - j % kBoardRows;
        return dx * dx + dy * dy == 1;
    }

private:
    std::array<bool, kCells> open_;
};

// Calls found(a, b, path) for the connectable pairs in scan order of their first cell, then of
// the second, until it returns false.
template <class Found> void forEachConnectablePair(const BoardMatrix& m, Found&& found) {
    const SameKindLinks links(m);
    const OpenTiles open(m);
    Path path;
    for (int i = 0; i < kCells; ++i) {
        if (m.cells[static_cast<size_t>(i)] == kNoTuvo) continue;
        const BoardPos a = cellOf(i);
        for (int j = links.next(i); j >= 0; j = links.next(j)) {
            if (!open.mayJoin(i, j)) continue;
            const BoardPos b = cellOf(j);
            if (findPath(m, a, b, &path) && !found(a, b, path)) return;
        }
    }
}

bool stillJoins(const BoardMatrix& m, const Path& path);

} // namespace player
