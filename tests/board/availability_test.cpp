// The move test over the matrix: crosswise blocks, lone pairs, kinds beyond the first, pairs of a
// kind beyond neighbours in its list.
#include "BoardPicture.h"
#include "board/Availability.h"
#include "board/PathSearch.h"

#include <gtest/gtest.h>

#include <random>

using namespace logic;

namespace {

TEST(Availability, EmptyMatrixHasNoMove) { EXPECT_FALSE(hasMove(BoardMatrix{})); }

TEST(Availability, CrosswiseBlockHasNoMove) {
    // A at (5, 5) and (6, 6), B at (5, 6) and (6, 5).
    const Picture p = parsePicture(kCrosswiseBlock);
    EXPECT_FALSE(hasMove(p.m));
}

TEST(Availability, LaterKindWithTheOnlyMoveIsFound) {
    // A and B are walled in crosswise; only the C pair far apart can be joined (through the ring).
    const Picture p = parsePicture({"................", //
                                    ".C..............", //
                                    "................", //
                                    "................", //
                                    ".....BA.........", //
                                    ".....AB.........", //
                                    "................", //
                                    "................", //
                                    ".............C..", //
                                    "................"});
    EXPECT_TRUE(hasMove(p.m));
    BoardMatrix stuck = p.m;
    stuck.at(13, 1) = toTuvoType(4); // the lower C becomes a lone D: nothing pairs up
    EXPECT_FALSE(hasMove(stuck));
}

TEST(Availability, TheOnlyMoveOfAKindIsBetweenItsFirstAndThirdCell) {
    // The A cells in scan order: (2, 1), (3, 5) walled in by kinds of one tile each, (4, 1). Only the
    // first and the third can be joined, straight along row 1.
    const Picture p = parsePicture({"................", //
                                    "................", //
                                    "................", //
                                    "...E............", //
                                    "..BAC...........", //
                                    "...D............", //
                                    "................", //
                                    "................", //
                                    "..A.A...........", //
                                    "................"});
    EXPECT_FALSE(findPath(p.m, cellAt(2, 1), cellAt(3, 5), nullptr));
    EXPECT_FALSE(findPath(p.m, cellAt(3, 5), cellAt(4, 1), nullptr));
    EXPECT_TRUE(hasMove(p.m));
    // Without the first and third cell's line the board is stuck.
    BoardMatrix stuck = p.m;
    stuck.at(4, 1) = toTuvoType(6);
    EXPECT_FALSE(hasMove(stuck));
}

TEST(Availability, ALonePairAlwaysConnects) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> col(kFirstCol, kLastCol), row(kFirstRow, kLastRow);
    for (int i = 0; i < 2000; ++i) {
        BoardMatrix m;
        const int ax = col(rng), ay = row(rng);
        int bx = col(rng), by = row(rng);
        if (ax == bx && ay == by) continue;
        m.at(ax, ay) = m.at(bx, by) = toTuvoType(3);
        ASSERT_TRUE(hasMove(m)) << ax << "," << ay << " " << bx << "," << by;
    }
}

TEST(Availability, FullBoardMovesOnlyWhereNeighboursMatch) {
    // A full board of distinct kinds has no move; two equal neighbours give one.
    BoardMatrix m;
    int kind = 1;
    for (int x = kFirstCol; x <= kLastCol; ++x)
        for (int y = kFirstRow; y <= kLastRow; ++y)
            m.at(x, y) = toTuvoType(kind++);
    EXPECT_FALSE(hasMove(m));
    m.at(7, 4) = m.at(7, 5);
    EXPECT_TRUE(hasMove(m));
    m.at(7, 4) = toTuvoType(500);
    m.at(3, 1) = m.at(12, 1); // both on the bottom row: joined below the board through row 0
    EXPECT_TRUE(hasMove(m));
}

} // namespace
