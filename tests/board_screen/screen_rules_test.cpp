// The screen's slide members with real tiles: after any slide the matrix, each tile's cell, its
// position and its z-order agree; every member routine does what its matrix rule does.
#include "BoardScreen.h"
#include "board/PathSearch.h"
#include "data/GameRandom.h"
#include "rules/LevelRules.h"

#include <cstdlib>
#include <functional>
#include <optional>

using namespace logic;

using boardtest::BoardScreenTest;

namespace {

class ScreenRules : public BoardScreenTest {
protected:
    // The same dealt board each time, with gaps in a fixed pattern so every line has room to pack.
    void dealWithGaps() {
        // The old tiles go first and the generator is reseeded before the deal, so a call gives
        // the same board no matter what an earlier routine left behind.
        ScreenStaging::clearTiles(*screen);
        gameRandom().reseed(8);
        screen->creatBoardTuvo(38);
        // The sum 3x + 5y divides by 4 just when x and y leave the same remainder by 4, so the
        // gaps run diagonally. Cell (1, 5) gives 28 and is cleared, (1, 2) gives 13 and stays.
        for (int x = kFirstCol; x <= kLastCol; ++x)
            for (int y = kFirstRow; y <= kLastRow; ++y)
                if ((x * 3 + y * 5) % 4 == 0) {
                    BoardPos p = cellAt(x, y);
                    // The call takes the two cells of a pair; passing one cell twice takes away a
                    // single tile.
                    screen->updateStaticBoard(p, p);
                }
    }
};

// First connectable pair of one kind in list order, as a player might pick it.
std::optional<std::pair<BoardPos, BoardPos>> findPair(MainGameScreen& s) {
    // The result holds copies of the cells, not tiles, so it stays usable after the caller removes
    // the two tiles.
    for (size_t i = 0; i < s.getListTuvo().size(); ++i)
        for (size_t j = i + 1; j < s.getListTuvo().size(); ++j) {
            const Tuvo &p = *s.getListTuvo()[i], &q = *s.getListTuvo()[j];
            // The kinds are compared first, so the path search runs only for tiles that could
            // match at all.
            if (p.getType() == q.getType() &&
                findPath(s.boardMatrix(), p.getPosInBoard(), q.getPosInBoard(), nullptr))
                return std::make_pair(p.getPosInBoard(), q.getPosInBoard());
        }
    // An empty result means the board is stuck, or has no tiles; the caller reshuffles in the
    // first case.
    return std::nullopt;
}

// The rules report their slides to a sink. The expected matrix needs only the cell changes, so the
// reports are dropped here.
struct NoSink : SlideSink {
    void onSlide(BoardPos, BoardPos) override {}
};

TEST_F(ScreenRules, BoardStaysConsistentThroughWholeLevelsOfEveryRule) {
    // Levels 0 to 13 are joined by -1, a number outside that range, which the member and the rule
    // must also treat alike.
    for (int level : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        ScreenStaging::clearTiles(*screen);
        // The seed differs from level to level but is fixed for each, so a failing level can be
        // replayed by itself.
        gameRandom().reseed(1000 + level);
        // The argument grows from 26 at level 0, (0 + 13) * 2, to 38 at level 6. The other levels,
        // -1 among them, use 38.
        screen->creatBoardTuvo(level >= 0 && level <= 6 ? (level + 13) * 2 : 38);
        int pairs = 0;
        while (!screen->getListTuvo().empty()) {
            std::optional<std::pair<BoardPos, BoardPos>> pair = findPair(*screen);
            if (!pair) {
                // A reshuffle removes nothing and is not counted, so the count at the end still
                // has to be half the tiles.
                screen->resetBoard();
                continue;
            }
            auto [first, second] = *pair;
            // What the rule must do to the matrix, worked out on a copy.
            BoardMatrix expected = screen->boardMatrix();
            // The pair must be emptied before the rule runs, because the screen below also removes
            // its two tiles before it slides the rest.
            expected[first] = expected[second] = kNoTuvo;
            NoSink none;
            rules::updateBoardByLevel(expected, level, first, second, none);

            screen->updateStaticBoard(first, second);
            screen->updateBoardByLevel(level, first, second);
            ASSERT_EQ(screen->boardMatrix(), expected) << "after pair " << pairs;
            expectBoardConsistent();
            // A fatal failure inside the helper only returns from the helper, so the test has to
            // stop itself here instead of playing on with a broken board.
            if (HasFailure()) return;
            ++pairs;
        }
        EXPECT_EQ(pairs, kTileCount / 2);
    }
}

// Each member against its matrix routine on the same random board with gaps.
TEST_F(ScreenRules, EveryMemberRoutineMatchesItsRule) {
    using Member = std::function<void(MainGameScreen&)>;
    using Pure = std::function<void(BoardMatrix&, SlideSink&)>;
    // The cells share neither column nor row, so the pair routines get two of each. The gap
    // pattern clears (7, 3), as 36 divides by 4, but not (8, 5), which gives 49.
    const BoardPos f{7, 3}, s{8, 5};
    // Both calls of an entry must carry the same arguments, or the comparison below would set two
    // different slides against each other.
    const struct {
        const char* name;
        Member member;
        Pure pure;
    } routines[] = {
        {"updateColDown", [](MainGameScreen& m) { m.updateColDown(4, 2, 7); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateColDown(b, 4, 2, 7, k); }},
        {"updateColUp", [](MainGameScreen& m) { m.updateColUp(4, 2, 7); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateColUp(b, 4, 2, 7, k); }},
        {"updateLeft", [](MainGameScreen& m) { m.updateLeft(5, 3, 12); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateLeft(b, 5, 3, 12, k); }},
        {"updateRight", [](MainGameScreen& m) { m.updateRight(5, 3, 12); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateRight(b, 5, 3, 12, k); }},
        {"updateBoardDown", [=](MainGameScreen& m) { m.updateBoardDown(f, s); },
         [=](BoardMatrix& b, SlideSink& k) { rules::updateBoardDown(b, f, s, k); }},
        {"updateBoardUp", [=](MainGameScreen& m) { m.updateBoardUp(f, s); },
         [=](BoardMatrix& b, SlideSink& k) { rules::updateBoardUp(b, f, s, k); }},
        {"updateBoardLeft", [=](MainGameScreen& m) { m.updateBoardLeft(f, s); },
         [=](BoardMatrix& b, SlideSink& k) { rules::updateBoardLeft(b, f, s, k); }},
        {"updateBoardRight", [=](MainGameScreen& m) { m.updateBoardRight(f, s); },
         [=](BoardMatrix& b, SlideSink& k) { rules::updateBoardRight(b, f, s, k); }},
        {"updateLeftRightIn", [](MainGameScreen& m) { m.updateLeftRightIn(3); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateLeftRightIn(b, 3, k); }},
        {"updateLeftRightOut", [](MainGameScreen& m) { m.updateLeftRightOut(3); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateLeftRightOut(b, 3, k); }},
        {"updateUpDownIn", [](MainGameScreen& m) { m.updateUpDownIn(9); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateUpDownIn(b, 9, k); }},
        {"updateUpDownOut", [](MainGameScreen& m) { m.updateUpDownOut(9); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateUpDownOut(b, 9, k); }},
        {"updateHUpHDown", [](MainGameScreen& m) { m.updateHUpHDown(8); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateHUpHDown(b, 8, k); }},
        {"updateHDownHUp", [](MainGameScreen& m) { m.updateHDownHUp(8); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateHDownHUp(b, 8, k); }},
        {"updateHRHL", [](MainGameScreen& m) { m.updateHRHL(6); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateHRHL(b, 6, k); }},
        {"updateHLHR", [](MainGameScreen& m) { m.updateHLHR(6); },
         [](BoardMatrix& b, SlideSink& k) { rules::updateHLHR(b, 6, k); }},
    };
    for (const auto& r : routines) {
        SCOPED_TRACE(r.name);
        dealWithGaps();
        // The copy is taken before either routine runs, so the member and the rule start from the
        // same matrix.
        BoardMatrix expected = screen->boardMatrix();
        NoSink none;
        r.pure(expected, none);
        // Without this check a pair of routines that both did nothing would pass as equal.
        ASSERT_NE(expected, screen->boardMatrix()) << "the fixture must give the routine something to move";
        r.member(*screen);
        EXPECT_EQ(screen->boardMatrix(), expected);
        expectBoardConsistent();
    }
}

} // namespace
