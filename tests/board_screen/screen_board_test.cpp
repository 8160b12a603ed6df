// The screen's board members with real tiles: dealing, cell positions, look-ups, removal, the move
// test and the reshuffle.
#include "BoardScreen.h"
#include "board/Availability.h"
#include "data/GameRandom.h"

#include <cstdlib>
#include <map>

using namespace logic;

using boardtest::BoardScreenTest;
using boardtest::kPitch;
using boardtest::kPos1;

namespace {

using ScreenBoard = BoardScreenTest;

// Tallies the cells by kind and leaves empty ones out, because kNoTuvo is zero. A kind missing
// from the board has no entry, so at() on the result throws for it instead of returning 0.
std::map<int, int> countKinds(const BoardMatrix& m) {
    std::map<int, int> counts;
    for (TypeOfTuvo k : m.cells)
        if (k) ++counts[k];
    return counts;
}

TEST_F(ScreenBoard, DealsAFullBoardInScanOrder) {
    gameRandom().reseed(31);
    screen->creatBoardTuvo(26);
    ASSERT_EQ(screen->getListTuvo().size(), static_cast<size_t>(kTileCount));
    size_t i = 0;
    for (int x = kFirstCol; x <= kLastCol; ++x)
        for (int y = kFirstRow; y <= kLastRow; ++y) {
            // The index advances here, which is why the failure message below prints i - 1.
            const Tuvo& tile = *screen->getListTuvo()[i++];
            EXPECT_EQ(tile.getPosInBoard(), cellAt(x, y)) << "list entry " << i - 1;
            EXPECT_GE(tile.getType(), 1);
            EXPECT_LE(tile.getType(), 26);
        }
    expectBoardConsistent();
    // Tiles leave the board in twos, so an odd count of some kind would make the deal impossible
    // to clear.
    const std::map<int, int> counts = countKinds(screen->boardMatrix());
    EXPECT_EQ(counts.at(26), 2);
    for (auto [kind, n] : counts)
        EXPECT_EQ(n % 2, 0) << kind;
    // Lower rows draw above higher ones, right columns above left ones.
    EXPECT_EQ(screen->getTuvoFromListByPosInBoard({1, 8})->getZ(), 18);
    // The order is x * 16 + (10 - y): 14 * 16 + 9 = 233 here, and 16 + 2 = 18 for the tile above.
    // On the playing rows 1 to 8 the row part runs from 9 down to 2, less than the 16 of one
    // column, so the column decides first.
    EXPECT_EQ(screen->getTuvoFromListByPosInBoard({14, 1})->getZ(), 233);
    EXPECT_EQ(layer()->childCount(), static_cast<size_t>(kTileCount));
}

TEST_F(ScreenBoard, SameGeneratorStateDealsTheSameBoard) {
    gameRandom().reseed(99);
    screen->creatBoardTuvo(38);
    const BoardMatrix first = screen->boardMatrix();
    auto again = engine::adopt(new boardtest::TestScreen);
    ScreenStaging::setRootNode(*again, screen->getRootNode()); // same layout nodes
    // The first deal has advanced the shared generator, so it must be seeded again before the
    // second one.
    gameRandom().reseed(99);
    BoardMatrix second;
    {
        // Deal into a second screen without tiles of its own layer.
        again->creatBoardTuvo(38);
        // Copied out before the tiles are cleared, so that the comparison below needs nothing more
        // from the second screen.
        second = again->boardMatrix();
        ScreenStaging::clearTiles(*again);
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(countKinds(first).at(38), 2);
}

TEST_F(ScreenBoard, CellPositionsFollowTheLayoutAtEveryCall) {
    EXPECT_EQ(screen->convertPosInBoardToWord({0, 0}), kPos1);
    const engine::Vec2 right = screen->convertPosInBoardToWord({1, 0}),
                       up = screen->convertPosInBoardToWord({0, 1});
    EXPECT_NEAR(right.x, kPos1.x + kPitch, 1e-4);
    EXPECT_NEAR(right.y, kPos1.y, 1e-4);
    EXPECT_NEAR(up.x, kPos1.x, 1e-4);
    EXPECT_NEAR(up.y, kPos1.y + kPitch, 1e-4);
    // Nothing is cached: moving the marker moves the board.
    screen->getRootNode()->child("Pos1")->setPosition(0, 0);
    // With Pos1 at the origin the pitch is now 10, which puts cell (3, 2) at (30, 20).
    screen->getRootNode()->child("Pos2")->setPosition(10, 0);
    const engine::Vec2 moved = screen->convertPosInBoardToWord({3, 2});
    EXPECT_NEAR(moved.x, 30, 1e-4);
    EXPECT_NEAR(moved.y, 20, 1e-4);
    // Pos2 below Pos1 turns the board a quarter: x runs down the screen, y to the right.
    screen->getRootNode()->child("Pos2")->setPosition(0, -10);
    // One step in x now moves 10 down and one in y 10 to the right: y = -3 * 10 and x = 2 * 10.
    const engine::Vec2 turned = screen->convertPosInBoardToWord({3, 2});
    EXPECT_NEAR(turned.x, 20, 1e-4);
    EXPECT_NEAR(turned.y, -30, 1e-4);
}

TEST_F(ScreenBoard, SwapAndLookUps) {
    // The top string is row 9 and the bottom one row 0, so B stands on (2, 2) and the two A tiles
    // on (1, 1) and (2, 1).
    setBoard(parsePicture({"................", //
                           "................", //
                           "................", //
                           "................", //
                           "................", //
                           "................", //
                           "................", //
                           "..B.............", //
                           ".AA.............", //
                           "................"}));
    Tuvo* b = screen->getTuvoFromListByPosInBoard({2, 2});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getType(), 2);
    // Both A tiles match. The list is in scan order, column by column, so (1, 1) comes before (2,
    // 1) and is the one expected.
    EXPECT_EQ(screen->getTuvoByType(toTuvoType(1)), screen->getTuvoFromListByPosInBoard({1, 1}));
    EXPECT_EQ(screen->getTuvoFromListByPosInBoard({5, 5}), nullptr);
    EXPECT_EQ(screen->getTuvoFromListByPosInBoard({0, 1}), nullptr);
    EXPECT_EQ(screen->getTuvoByType(toTuvoType(9)), nullptr);

    const BoardMatrix before = screen->boardMatrix();
    // Swapping a cell with itself must not lose its entry.
    screen->swapTypeTuvoInList({2, 2}, {2, 2});
    EXPECT_EQ(screen->boardMatrix(), before);
    const engine::Vec2 where = b->position();
    // A swap with an empty cell moves the type there. Matrix and tile disagree from here on, so
    // expectBoardConsistent() would fail at the end of this test.
    screen->swapTypeTuvoInList({2, 2}, {5, 5});
    EXPECT_EQ(screen->boardMatrix().at(5, 5), 2);
    EXPECT_EQ(screen->boardMatrix().at(2, 2), kNoTuvo);
    EXPECT_EQ(b->position(), where) << "the matrix swap touches no sprite";
    EXPECT_EQ(b->getPosInBoard(), BoardPos(2, 2));
}

TEST_F(ScreenBoard, RemovalTakesThePairOffMatrixLayerAndList) {
    gameRandom().reseed(5);
    screen->creatBoardTuvo(30);
    std::vector<Tuvo*> order;
    for (auto& t : screen->getListTuvo())
        order.push_back(t.get());
    BoardPos a{3, 4}, b{9, 7};
    // These references keep both tiles alive after the screen drops them, so their parent can
    // still be read and their addresses compared.
    engine::RefPtr<Tuvo> ta(screen->getTuvoFromListByPosInBoard(a)),
        tb(screen->getTuvoFromListByPosInBoard(b));
    screen->updateStaticBoard(a, b);
    EXPECT_EQ(screen->getListTuvo().size(), static_cast<size_t>(kTileCount - 2));
    EXPECT_EQ(screen->boardMatrix()[a], kNoTuvo);
    EXPECT_EQ(screen->boardMatrix()[b], kNoTuvo);
    EXPECT_EQ(ta->parent(), nullptr);
    EXPECT_EQ(tb->parent(), nullptr);
    std::vector<Tuvo*> rest;
    // The expected list is the old order with the two removed tiles left out, compared by address.
    for (Tuvo* t : order)
        if (t != ta.get() && t != tb.get()) rest.push_back(t);
    for (size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(screen->getListTuvo()[i].get(), rest[i]) << "order kept at " << i;
    expectBoardConsistent();

    // A cell without a tile only clears the matrix entry.
    BoardPos empty{3, 4}, ring{0, 0};
    // The first cell was emptied by the removal above and the second lies in the ring, so neither
    // has a tile to take off the list.
    screen->updateStaticBoard(empty, ring);
    EXPECT_EQ(screen->getListTuvo().size(), static_cast<size_t>(kTileCount - 2));
}

TEST_F(ScreenBoard, AvailabilityOnEmptyLoneAndCrosswiseBoards) {
    // This has to come before setBoard(), while no tiles are listed and the matrix is still empty.
    EXPECT_TRUE(screen->isAvailable()) << "a cleared board needs no reshuffle";
    setBoard(parsePicture(kCrosswiseBlock));
    EXPECT_FALSE(screen->isAvailable());

    std::vector<TypeOfTuvo> tried = {toTuvoType(4), toTuvoType(2)};
    TypeOfTuvo two = toTuvoType(2), three = toTuvoType(3);
    EXPECT_TRUE(screen->isHaveTypeTuvoinList(two, tried));
    EXPECT_FALSE(screen->isHaveTypeTuvoinList(three, tried));
    EXPECT_FALSE(screen->isHaveTypeTuvoinList(two, {}));
}

// Reshuffles of the crosswise block until a move appears; each call keeps the board's content and
// plays its sound once.
TEST_F(ScreenBoard, ReshuffleKeepsCellsAndCountsAndReachesAMove) {
    setBoard(parsePicture(kCrosswiseBlock));
    gameRandom().reseed(3);
    const BoardMatrix start = screen->boardMatrix();
    std::vector<Tuvo*> order;
    for (auto& t : screen->getListTuvo())
        order.push_back(t.get());
    int calls = 0;
    // The limit of 50 ends the loop if no reshuffle ever yields a move; the check after it then
    // reports the failure.
    while (!screen->isAvailable() && calls < 50) {
        screen->resetBoard();
        ++calls;
        expectBoardConsistent();
        for (int x = 0; x < kBoardCols; ++x)
            for (int y = 0; y < kBoardRows; ++y)
                EXPECT_EQ(screen->boardMatrix().at(x, y) != kNoTuvo, start.at(x, y) != kNoTuvo);
        EXPECT_EQ(countKinds(screen->boardMatrix()), countKinds(start));
    }
    EXPECT_GE(calls, 1);
    EXPECT_TRUE(screen->isAvailable()) << "no move after " << calls << " reshuffles";
    // Comparing the whole list also proves that no other effect was played.
    EXPECT_EQ(effects(), std::vector<std::string>(static_cast<size_t>(calls), "moveto.wav"));
    // The same tile objects must stay at the same indices, so a reshuffle may not recreate or
    // reorder them.
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(screen->getListTuvo()[i].get(), order[i]) << "list order kept";
}

TEST_F(ScreenBoard, ReshuffleOfADealtBoardPlacesEveryTileOnce) {
    gameRandom().reseed(17);
    screen->creatBoardTuvo(34);
    // Thin the board out a little so that the occupied cells are not simply all of them.
    for (int i = 0; i < 20; ++i) {
        // The index never wraps in these 20 rounds: the last one asks for 57 while 74 tiles are
        // left. The cell is copied because the removal below changes the list.
        BoardPos a =
            screen->getListTuvo()[static_cast<size_t>(i * 3 % screen->getListTuvo().size())]->getPosInBoard();
        // Without a break the last match in the list wins. A partner exists each time, since kinds
        // are dealt in even numbers and removed in twos. Whether a path joins the two does not
        // matter here.
        Tuvo* same = nullptr;
        for (auto& t : screen->getListTuvo())
            if (t->getType() == screen->boardMatrix()[a] && !(t->getPosInBoard() == a)) same = t.get();
        ASSERT_TRUE(same);
        BoardPos b = same->getPosInBoard();
        screen->updateStaticBoard(a, b);
    }
    const BoardMatrix before = screen->boardMatrix();
    screen->resetBoard();
    expectBoardConsistent();
    EXPECT_EQ(countKinds(screen->boardMatrix()), countKinds(before));
    EXPECT_NE(screen->boardMatrix(), before)
        << "a reshuffle of 72 tiles that changes nothing is not credible";
    // Either answer is accepted, as long as the screen and the plain matrix search agree.
    EXPECT_EQ(screen->isAvailable(), hasMove(screen->boardMatrix()));
}

} // namespace
