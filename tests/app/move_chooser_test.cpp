// The built-in player's choice of pair: connectable pairs only, and the one that keeps play going.
#include "MoveChooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logic;
using namespace player;

namespace {

// Rows of the interior from the top (row 8) down to row 1, 14 columns each. '#' is a tile of a kind
// of its own (it never pairs), '.' an empty cell, a letter a kind shared by its namesakes.
BoardMatrix board(const std::vector<std::string>& rows) {
    BoardMatrix m;
    int unique = 100;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 14; ++c) {
            const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const int kind = ch == '.' ? 0 : ch == '#' ? unique++ : ch - 'a' + 1;
            m.at(c + 1, 8 - r) = toTuvoType(kind);
        }
    }
    return m;
}

// clang-format off
const std::vector<std::string> kTwoChoices = {
    "##############",
    "##############",
    "##############",
    "##############",
    "##aa#cbbc#####", // row 4: taking the b pair frees the c pair, taking the a pair frees nothing
    "##############",
    "##############",
    "##############",
};
// clang-format on

TEST(MoveChooser, PrefersThePairThatLeavesMoreMoves) {
    const BoardMatrix m = board(kTwoChoices);
    const std::vector<Move> pairs = connectablePairs(m);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].a, BoardPos(3, 4)); // scan order: the a pair comes first
    const std::optional<Move> best = chooseMove(m, {});
    ASSERT_TRUE(best);
    EXPECT_EQ(best->a, BoardPos(7, 4));
    EXPECT_EQ(best->b, BoardPos(8, 4));
    EXPECT_EQ(best->movesAfter, 2);
}

TEST(MoveChooser, PartnerOfASelectionAndNoMoveOnAStuckBoard) {
    const BoardMatrix m = board(kTwoChoices);
    const std::optional<Move> partner = choosePartner(m, BoardPos(6, 4), {});
    EXPECT_FALSE(partner); // the c tiles are walled in by the b pair
    const std::optional<Move> forA = choosePartner(m, BoardPos(4, 4), {});
    ASSERT_TRUE(forA);
    EXPECT_EQ(forA->b, BoardPos(3, 4));

    BoardMatrix stuck = m;
    stuck.at(4, 4) = toTuvoType(99);
    stuck.at(8, 4) = toTuvoType(98);
    EXPECT_FALSE(chooseMove(stuck, {}));
}

// On the second level the columns of a removed pair fall: a hole that would free the z pair is
// filled again at once, so the b pair is worth no more than the a pair, which comes first.
TEST(MoveChooser, JudgesMovesAfterTheLevelsSlide) {
    // clang-format off
    const BoardMatrix m = board({
        "#aa###########",
        "##############",
        "##############",
        "##############",
        "###zbbz#######",
        "##############",
        "##############",
        "##############",
    });
    // clang-format on
    const std::optional<Move> still = chooseMove(m, boardSlideFor(0));
    ASSERT_TRUE(still);
    EXPECT_EQ(still->a, BoardPos(5, 4));
    EXPECT_EQ(still->movesAfter, 2);

    const std::optional<Move> falling = chooseMove(m, boardSlideFor(1));
    ASSERT_TRUE(falling);
    EXPECT_EQ(falling->a, BoardPos(2, 8));
    EXPECT_EQ(falling->movesAfter, 1);
    EXPECT_FALSE(boardSlideFor(0)); // nothing moves on the first level
}

} // namespace
