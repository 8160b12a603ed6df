// The move test over the matrix: crosswise blocks, lone pairs, kinds beyond the first.
#include "BoardPicture.h"
#include "board/Availability.h"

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
