// The first board of a game, as the screen deals it after the mode choice, for fixed seeds: cell by
// cell against the golden boards, with a tile of the cell's kind on every cell in scan order.
#include "ScreenFixture.h"
#include "board/GoldenBoards.h"

#include <string>

namespace screentest {
namespace {

class GoldenBoardScreen : public ScreenTest, public ::testing::WithParamInterface<golden::GoldenBoard> {};

TEST_P(GoldenBoardScreen, TheFirstBoardOfTheModeIsTheGoldenBoardOfTheSeed) {
    const golden::GoldenBoard& g = GetParam();
    StartOptions options;
    options.seed = g.seed;
    start(options);
    chooseMode(g.kinds == 26 ? Classic : Extend);
    const MainGameScreen& s = screen();
    size_t next = 0;
    for (int x = 0; x < kBoardCols; ++x)
        for (int y = 0; y < kBoardRows; ++y) {
            const bool ring = x == 0 || y == 0 || x == kBoardCols - 1 || y == kBoardRows - 1;
            const int expected = ring ? 0 : golden::kindAt(g, x, y);
            ASSERT_EQ(s.boardMatrix().at(x, y), expected) << "cell (" << x << ", " << y << ")";
            if (ring) continue;
            ASSERT_LT(next, s.getListTuvo().size());
            const Tuvo& tile = *s.getListTuvo()[next++];
            EXPECT_EQ(tile.getType(), expected) << "tile " << next - 1;
            EXPECT_EQ(tile.getPosInBoard(), cellAt(x, y)) << "tile " << next - 1;
        }
    EXPECT_EQ(next, s.getListTuvo().size());
}

INSTANTIATE_TEST_SUITE_P(ThreeSeedsEachMode, GoldenBoardScreen, ::testing::ValuesIn(golden::kBoards),
                         [](const auto& tested) {
                             return std::string(tested.param.kinds == 26 ? "Classic" : "Extend") + "Seed" +
                                    std::to_string(tested.param.seed);
                         });

} // namespace
} // namespace screentest
