// The player's fast pair scan and its sliced plan search, against plain models of both.
#include "PairScan.h"
#include "PlanSearch.h"

#include "board/Dealing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace logic;
using namespace player;

namespace {

BoardMatrix dealt(long seed, int kinds) {
    Rand48 random(seed);
    BoardMatrix m;
    fillBoard(m, dealKinds(kinds, random));
    return m;
}

// A dealt board thinned at random, its kinds optionally moved out of the fast lookup's range.
BoardMatrix thinned(unsigned seed, int keep, int kindOffset) {
    BoardMatrix m = dealt(seed, 38);
    std::mt19937 rng(seed);
    for (int removed = 0; removed < kTileCount - keep; ++removed) {
        TypeOfTuvo* k = &m.cells[rng() % m.cells.size()];
        while (*k == kNoTuvo)
            k = &m.cells[rng() % m.cells.size()];
        *k = kNoTuvo;
    }
    for (TypeOfTuvo& k : m.cells)
        if (k != kNoTuvo) k = toTuvoType(k + kindOffset);
    return m;
}

// Every pair of equal cells in scan order, tried one by one.
std::vector<Move> everyPairTried(const BoardMatrix& m) {
    std::vector<Move> out;
    for (int i = 0; i < kCells; ++i)
        for (int j = i + 1; j < kCells; ++j) {
            const BoardPos a = cellOf(i), b = cellOf(j);
            if (m[a] != kNoTuvo && m[a] == m[b] && findPath(m, a, b, nullptr)) out.push_back({a, b, 0});
        }
    return out;
}

bool empty(const BoardMatrix& m) {
    for (TypeOfTuvo k : m.cells)
        if (k != kNoTuvo) return false;
    return true;
}

} // namespace

TEST(PairScan, FindsExactlyThePairsOfTheFullScanInItsOrder) {
    for (const int offset : {0, 300, -500})      // the fast kind lookup, and kinds outside it
        for (const int keep : {112, 96, 60, 12}) // walled-in tiles beside open ones, then few
            for (unsigned seed = 1; seed <= 10; ++seed) {
                const BoardMatrix m = thinned(seed, keep, offset);
                const std::vector<Move> want = everyPairTried(m), got = connectablePairs(m);
                ASSERT_EQ(got.size(), want.size())
                    << keep << " tiles, seed " << seed << ", offset " << offset;
                for (size_t i = 0; i < want.size(); ++i) {
                    EXPECT_EQ(got[i].a, want[i].a);
                    EXPECT_EQ(got[i].b, want[i].b);
                }
                EXPECT_EQ(countConnectablePairs(m, 5), std::min<int>(5, int(want.size())));
            }
}

TEST(PairScan, ALineStillJoinsOnlyWhileItsCellsStayEmptyAndItsEndsEqual) {
    BoardMatrix m;
    m.at(2, 3) = m.at(6, 3) = toTuvoType(4); // a straight line along row 3
    Path line;
    ASSERT_TRUE(findPath(m, cellAt(2, 3), cellAt(6, 3), &line));
    EXPECT_TRUE(stillJoins(m, line));
    BoardMatrix blocked = m;
    blocked.at(4, 3) = toTuvoType(9); // a tile slid into the line
    EXPECT_FALSE(stillJoins(blocked, line));
    BoardMatrix changed = m;
    changed.at(6, 3) = toTuvoType(5); // another kind slid onto an end
    EXPECT_FALSE(stillJoins(changed, line));
    BoardMatrix gone = m;
    gone.at(2, 3) = gone.at(6, 3) = kNoTuvo;
    EXPECT_FALSE(stillJoins(gone, line));
    // A line with two turns through the ring: a tile on the far corner cell blocks it.
    BoardMatrix u;
    u.at(3, 8) = u.at(9, 8) = toTuvoType(2);
    u.at(3, 7) = u.at(9, 7) = toTuvoType(7); // keeps the pair from joining straight down
    u.at(5, 8) = toTuvoType(8);              // and straight across
    Path around;
    ASSERT_TRUE(findPath(u, cellAt(3, 8), cellAt(9, 8), &around));
    ASSERT_EQ(around.count, 4);
    EXPECT_TRUE(stillJoins(u, around));
    u.at(around.points[2].col(), around.points[2].row()) = toTuvoType(7);
    EXPECT_FALSE(stillJoins(u, around));
}

TEST(PlanSearch, ASlicedSearchPlansWhatOneGoPlansAndEveryStepIsLegal) {
    for (const int level : {0, 3, 6}) {
        const SlideModel slide = boardSlideFor(level);
        const BoardMatrix start = dealt(level + 11, 38);
        const std::vector<PlannedMove> whole = planMoves(start, slide, 400);
        PlanSearch sliced(start, slide, 400);
        int slices = 0;
        while (!sliced.advance(3))
            ++slices;
        EXPECT_GT(slices, 5) << "level " << level;
        const std::vector<PlannedMove>& plan = sliced.plan();
        ASSERT_EQ(plan.size(), whole.size()) << "level " << level;
        ASSERT_FALSE(plan.empty());
        BoardMatrix board = start;
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].move.a, whole[i].move.a);
            EXPECT_EQ(plan[i].move.b, whole[i].move.b);
            ASSERT_EQ(plan[i].before, board) << "level " << level << ", step " << i;
            const Move& mv = plan[i].move;
            ASSERT_EQ(board[mv.a], board[mv.b]);
            ASSERT_TRUE(findPath(board, mv.a, mv.b, nullptr));
            board[mv.a] = board[mv.b] = kNoTuvo;
            if (slide) slide(board, mv.a, mv.b);
        }
        // Only a whole plan clears the board.
        EXPECT_EQ(empty(board), plan.size() == kTileCount / 2);
    }
}
