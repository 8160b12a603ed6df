// The path search and the move test run every frame: they must not touch the heap. Counts every
// operator new in this test program and checks that none happens inside them.
#include "BoardScreen.h"
#include "board/Availability.h"
#include "board/Dealing.h"
#include "board/PathSearch.h"
#include "data/GameRandom.h"
#include "screen/ScreenStaging.h"

#include <atomic>
#include <cstdlib>
#include <new>

using namespace logic;

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using boardtest::BoardScreenTest;
using NoAllocation = BoardScreenTest;

TEST_F(NoAllocation, PathSearchAndMoveTest) {
    gameRandom().reseed(21);
    screen->creatBoardTuvo(38);
    // Thin the board to a late-game state with no move left.
    BoardMatrix stuck = parsePicture(kCrosswiseBlock).m;
    ASSERT_FALSE(hasMove(stuck));

    const long before = g_allocations.load();
    int joined = 0;
    for (int x1 = kFirstCol; x1 <= kLastCol; ++x1)
        for (int y1 = kFirstRow; y1 <= kLastRow; ++y1)
            for (int x2 = kFirstCol; x2 <= kLastCol; ++x2)
                for (int y2 = kFirstRow; y2 <= kLastRow; ++y2) {
                    BoardPos a = cellAt(x1, y1), b = cellAt(x2, y2);
                    if (a == b) continue;
                    Path path;
                    joined += findPath(screen->boardMatrix(), a, b, &path);
                    joined += screen->isChooseCorrect(a, b, MainGameScreen::LineDrawing::Skip);
                }
    const bool fresh = screen->isAvailable();
    const bool none = hasMove(stuck);
    ScreenStaging::session(*screen).board() = stuck;
    const bool memberStuck = screen->isAvailable();
    EXPECT_EQ(g_allocations.load() - before, 0) << "allocations during the searches";
    EXPECT_GT(joined, 0);
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(none);
    EXPECT_FALSE(memberStuck);

    // The counter itself works: drawing a line allocates sprites.
    BoardPos a{1, 1}, b{1, 2};
    const long drawn = g_allocations.load();
    screen->isChooseCorrect(a, b, MainGameScreen::LineDrawing::Draw);
    EXPECT_GT(g_allocations.load(), drawn);
}

} // namespace
