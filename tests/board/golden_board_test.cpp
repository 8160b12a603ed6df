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

// The model, the game's generator object and the C library's lrand48 draw one sequence: boards,
// autoplay games and analytics streams stay what they were when the game drew from lrand48.
TEST(GoldenBoard, TheModelAndTheGameGeneratorDrawWhatTheCLibraryDraws) {
    for (long seed : {0L, 1L, 42L, 12345L, 0x1234567890L, -7L}) {
        dealmodel::Rand48 model(seed);
        Rand48 game(seed);
        srand48(seed);
        for (int i = 0; i < 1000; ++i) {
            const long c = lrand48();
            ASSERT_EQ(model.next(), c) << "seed " << seed << ", draw " << i;
            ASSERT_EQ(game.next(), c) << "seed " << seed << ", draw " << i;
        }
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
        Rand48 random(g.seed);
        BoardMatrix m;
        fillBoard(m, dealKinds(g.kinds, random));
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
