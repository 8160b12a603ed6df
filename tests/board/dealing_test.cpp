// Dealing: the exact shuffle over the 48-bit generator, the counts per kind for every kind count the game
// uses, and repeatability from one generator state.
#include "board/Dealing.h"

#include <gtest/gtest.h>

#include <map>

using namespace logic;

namespace {

std::map<int, int> countKinds(const std::vector<TypeOfTuvo>& deal) {
    std::map<int, int> counts;
    for (TypeOfTuvo k : deal)
        ++counts[k];
    return counts;
}

TEST(Dealing, ShuffleSwapsEachPlaceWithADrawBelowIt) {
    Rand48 random(42);
    long draws[4];
    for (long& d : draws)
        d = random.next();
    std::vector<int> expected = {10, 20, 30, 40, 50};
    for (size_t i = 1; i < expected.size(); ++i)
        std::swap(expected[i], expected[static_cast<size_t>(draws[i - 1]) % (i + 1)]);

    random.reseed(42);
    std::vector<TypeOfTuvo> list;
    for (int v : {10, 20, 30, 40, 50})
        list.push_back(toTuvoType(v));
    boardShuffle(list, random);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i], expected[i]) << "place " << i;
    // Exactly n - 1 draws: the next draw is the fifth of the sequence.
    random.reseed(42);
    for (int i = 0; i < 4; ++i)
        random.next();
    const long fifth = random.next();
    random.reseed(42);
    boardShuffle(list, random);
    EXPECT_EQ(random.next(), fifth);

    std::vector<TypeOfTuvo> empty, one = {toTuvoType(7)};
    random.reseed(42);
    boardShuffle(empty, random);
    boardShuffle(one, random);
    EXPECT_EQ(random.next(), draws[0]) << "empty and one-element lists draw nothing";
    EXPECT_EQ(one[0], 7);
}

// 56 picks: every kind once, then kinds 1..kindCount-1 again (as often as the picks reach), so the
// last kind lies on exactly one pair and the others on as even a share as 56 allows.
TEST(Dealing, CountsPerKindForEveryKindCount) {
    for (int kindCount = 26; kindCount <= 38; ++kindCount) {
        SCOPED_TRACE(kindCount);
        for (long seed : {1L, 99L, 123456789L}) {
            Rand48 random(seed);
            const std::vector<TypeOfTuvo> deal = dealKinds(kindCount, random);
            ASSERT_EQ(deal.size(), static_cast<size_t>(kTileCount));
            std::map<int, int> counts = countKinds(deal);
            EXPECT_EQ(counts[kindCount], 2);
            const int extra = kPairCount - kindCount, rounds = extra / (kindCount - 1),
                      rest = extra % (kindCount - 1);
            std::map<int, int> kindsByTiles;
            for (auto [kind, n] : counts) {
                ASSERT_GE(kind, 1);
                ASSERT_LE(kind, kindCount);
                EXPECT_EQ(n % 2, 0);
                if (kind != kindCount) ++kindsByTiles[n];
            }
            std::map<int, int> expected;
            expected[2 * (1 + rounds)] += kindCount - 1 - rest;
            if (rest) expected[2 * (2 + rounds)] += rest;
            EXPECT_EQ(kindsByTiles, expected);
        }
    }
    // The example worked by hand: 26 kinds -> 20 kinds on 4 tiles, 5 on 6, kind 26 on 2.
    Rand48 five(5);
    std::map<int, int> byTiles;
    for (auto [kind, n] : countKinds(dealKinds(26, five)))
        ++byTiles[n];
    EXPECT_EQ(byTiles, (std::map<int, int>{{2, 1}, {4, 20}, {6, 5}}));
}

TEST(Dealing, SameGeneratorStateSameBoard) {
    Rand48 one(777), other(777);
    const std::vector<TypeOfTuvo> first = dealKinds(30, one);
    EXPECT_EQ(dealKinds(30, other), first);
    Rand48 next(778);
    EXPECT_NE(dealKinds(30, next), first);
    // The generator is the whole state: the second board of a stream is not the first again.
    EXPECT_NE(dealKinds(30, one), first);
}

TEST(Dealing, FillsTheInteriorInScanOrderAndLeavesTheRingEmpty) {
    std::vector<TypeOfTuvo> deal;
    for (int i = 0; i < kTileCount; ++i)
        deal.push_back(toTuvoType(i + 1));
    BoardMatrix m;
    m.cells.fill(toTuvoType(5)); // stale contents must not survive
    fillBoard(m, deal);
    int next = 1;
    for (int x = 0; x < kBoardCols; ++x)
        for (int y = 0; y < kBoardRows; ++y) {
            if (isRingCell(x, y))
                EXPECT_EQ(m.at(x, y), kNoTuvo) << x << "," << y;
            else
                EXPECT_EQ(m.at(x, y), next++) << x << "," << y;
        }
    // Column after column: (1, 1) is element 11, (1, 8) element 18, (2, 1) element 21.
    EXPECT_EQ(m.cells[11], 1);
    EXPECT_EQ(m.cells[18], 8);
    EXPECT_EQ(m.cells[21], 9);
}

} // namespace
