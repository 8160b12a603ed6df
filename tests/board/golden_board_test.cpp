// Golden boards: the deal for fixed seeds, pinned cell by cell against boards worked out with a
// model of the generator and the deal written apart from the game's code.
#include "DealModel.h"
#include "GoldenBoards.h"
#include "board/Dealing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace logic;

namespace {

std::string where(const golden::GoldenBoard& g, int x, int y) {
    return "seed " + std::to_string(g.seed) + ", " + std::to_string(g.kinds) + " kinds, cell (" +
           std::to_string(x) + ", " + std::to_string(y) + ")";
}

TEST(GoldenBoard, TheModelGeneratorDrawsWhatTheCLibraryDraws) {
    for (long seed : {0L, 1L, 42L, 12345L, 0x1234567890L, -7L}) {
        dealmodel::Rand48 model(seed);
        srand48(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(model.next(), lrand48()) << "seed " << seed << ", draw " << i;
    }
}

TEST(GoldenBoard, TheModelDealsTheWrittenBoards) {
    for (const golden::GoldenBoard& g : golden::kBoards) {
        const dealmodel::Board model = dealmodel::deal(g.seed, g.kinds);
        EXPECT_TRUE(dealmodel::hasTouchingPair(model)) << "seed " << g.seed << ": dealt without a reshuffle";
        for (int x = 0; x < kBoardCols; ++x)
            for (int y = 0; y < kBoardRows; ++y) {
                const int expected = isRingCell(x, y) ? 0 : golden::kindAt(g, x, y);
                ASSERT_EQ(model[static_cast<size_t>(x)][static_cast<size_t>(y)], expected) << where(g, x, y);
            }
    }
}

TEST(GoldenBoard, TheFirstBoardForASeedIsPinnedCellByCell) {
    for (const golden::GoldenBoard& g : golden::kBoards) {
        srand48(g.seed);
        BoardMatrix m;
        fillBoard(m, dealKinds(g.kinds));
        int wrong = 0;
        for (int x = 0; x < kBoardCols; ++x)
            for (int y = 0; y < kBoardRows; ++y) {
                const int expected = isRingCell(x, y) ? 0 : golden::kindAt(g, x, y);
                if (m.at(x, y) != expected && ++wrong <= 5)
                    ADD_FAILURE() << where(g, x, y) << ": " << m.at(x, y) << ", expected " << expected;
            }
        EXPECT_EQ(wrong, 0) << "cells that differ, seed " << g.seed << ", " << g.kinds << " kinds";
    }
}

} // namespace
