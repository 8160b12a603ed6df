// The slide after a match, by level index: every rule on pictured lines, the fallback for other
// indices, and the board invariant after random slides.
#include "TrackedBoard.h"
#include "rules/LevelRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

using namespace logic;

namespace {

// Pictured cases give the lines before and after a slide for a level index and a removed pair; the
// first test replays them on a TrackedBoard, which checks each reported slide as it arrives. Two
// smaller tests pin the case of both removed cells sharing a line and the table from index to
// rule. The last test slides random boards and compares, line by line, the kinds in order before
// and after, using isColumnRule to know whether tiles travel along columns or rows.
struct Line {
    bool isColumn;
    int index;
    const char* cells;
};

struct LevelCase {
    const char* name;
    BoardPos first, second; // the removed pair (already empty in `before`)
    // Lines left out of both lists keep the board's filler kinds and must not change. A line given
    // in before but not in after must stay as it was.
    std::vector<Line> before, after;
    // Total over both lines, one per moved tile however far it goes. In the two-column case of
    // index 1, seven tiles drop in column 3 and four in column 9, giving 11.
    int moves;
};

Line col(int x, const char* rows) { return {true, x, rows}; }
Line row(int y, const char* cols) { return {false, y, cols}; }

// Index 5's case; every index outside 0..12 must behave the same.
const LevelCase kLeftRightIn = {"in: halves towards the centre columns",
                                {2, 6},
                                {11, 2},
                                {row(6, "A.B....C....D."), row(2, "ABCDEFGHIJ.KLM")},
                                {row(6, ".....ABCD....."), row(2, "ABCDEFGHIJKLM.")},
                                6};

// The index is kept apart from the case so that kLeftRightIn can serve index 5 and all the indices
// that fall back to it.
struct IndexedCase {
    int level;
    LevelCase c;
};

const std::vector<IndexedCase>& levelCases() {
    static const std::vector<IndexedCase> cases = {
        {0, {"static", {3, 2}, {3, 4}, {col(3, "A.B.C...")}, {col(3, "A.B.C...")}, 0}},
        {1, {"down, both in one column", {3, 1}, {3, 2}, {col(3, "..AB.C.D")}, {col(3, "ABCD....")}, 4}},
        {1,
         {"down, two columns, first packed first",
          {3, 1},
          {9, 4},
          {col(3, ".ABCDEFG"), col(9, "HIJ.KLMN")},
          {col(3, "ABCDEFG."), col(9, "HIJKLMN.")},
          11}},
        {1, {"down, nothing above the gaps", {6, 7}, {6, 8}, {col(6, "ABCDEF..")}, {col(6, "ABCDEF..")}, 0}},
        {1, {"down, an emptied column", {6, 1}, {6, 2}, {col(6, "........")}, {col(6, "........")}, 0}},
        {2, {"up", {5, 2}, {5, 4}, {col(5, "A.B.C.DE")}, {col(5, "...ABCDE")}, 3}},
        {3, {"left", {1, 4}, {3, 4}, {row(4, ".A.B.C.D.E.F.G")}, {row(4, "ABCDEFG.......")}, 7}},
        {4, {"right", {1, 4}, {3, 4}, {row(4, ".A.B.C.D.E.F.G")}, {row(4, ".......ABCDEFG")}, 6}},
        {5, kLeftRightIn},
        {6,
         {"out: halves away from the centre columns",
          {2, 6},
          {11, 2},
          {row(6, "A.B....C....D."), row(2, "ABCDEFGHIJ.KLM")},
          {row(6, "AB..........CD"), row(2, "ABCDEFG.HIJKLM")},
          6}},
        {7,
         {"up-down in: rows 1-4 up, 5-8 down, none crosses 4|5",
          {4, 2},
          {4, 5},
          {col(4, "A.B..C.D")},
          {col(4, "..ABCD..")},
          4}},
        {8, {"up-down out", {4, 1}, {4, 6}, {col(4, ".A.BC.D.")}, {col(4, "AB....CD")}, 4}},
        {9,
         {"column 7 down, column 8 up",
          {7, 1},
          {8, 3},
          {col(7, ".A.B...."), col(8, ".A.B....")},
          {col(7, "AB......"), col(8, "......AB")},
          4}},
        {10,
         {"column 7 up, column 8 down",
          {7, 1},
          {8, 3},
          {col(7, ".A.B...."), col(8, ".A.B....")},
          {col(7, "......AB"), col(8, "AB......")},
          4}},
        {11,
         {"row 4 left, row 5 right",
          {1, 4},
          {3, 5},
          {row(4, ".A.B.........."), row(5, ".A.B..........")},
          {row(4, "AB............"), row(5, "............AB")},
          4}},
        {12,
         {"row 4 right, row 5 left",
          {1, 4},
          {3, 5},
          {row(4, ".A.B.........."), row(5, ".A.B..........")},
          {row(4, "............AB"), row(5, "AB............")},
          4}},
        {13, kLeftRightIn},
        {14, kLeftRightIn},
        {1000, kLeftRightIn},
        {INT_MAX, kLeftRightIn},
        {-1, kLeftRightIn},
        {-13, kLeftRightIn},
        {INT_MIN, kLeftRightIn},
    };
    return cases;
}

void write(TrackedBoard& board, const Line& line) {
    // The pictures must be full length, 8 cells for a column and 14 for a row; otherwise the
    // setter records a failure and writes nothing.
    line.isColumn ? board.setColumn(line.index, line.cells) : board.setRow(line.index, line.cells);
}

TEST(LevelRules, EveryIndexSlidesItsLines) {
    for (const IndexedCase& ic : levelCases()) {
        const LevelCase& c = ic.c;
        SCOPED_TRACE(testing::Message() << "level " << ic.level << ": " << c.name);
        TrackedBoard board;
        for (const Line& line : c.before)
            write(board, line);
        // The rule is told where the pair stood after its tiles are gone, so a picture with a tile
        // on either cell would not be a valid start.
        ASSERT_EQ(board.m[c.first], kNoTuvo);
        ASSERT_EQ(board.m[c.second], kNoTuvo);
        // Copied after the before lines are written, so that it shares the filler and differs from
        // the start only in the after lines.
        TrackedBoard expected = board;
        for (const Line& line : c.after)
            write(expected, line);

        rules::updateBoardByLevel(board.m, ic.level, c.first, c.second, board);

        for (const Line& line : c.after)
            EXPECT_EQ(line.isColumn ? board.column(line.index) : board.row(line.index), line.cells)
                << (line.isColumn ? "column " : "row ") << line.index;
        // The line strings above give a readable difference but show every kind over 26 as #; this
        // compares the exact kinds on the whole board.
        EXPECT_EQ(board.m, expected.m) << "a line outside the rule moved";
        EXPECT_EQ(board.tiles, board.m);
        EXPECT_EQ(board.moves, c.moves);
    }
}

TEST(LevelRules, SplitRuleTwiceOnOneLineMovesOnlyOnce) {
    // Both removed cells in row 6 at level 5: the second pass finds the row packed.
    TrackedBoard board;
    board.setRow(6, "A.B....C....D.");
    rules::updateBoardByLevel(board.m, 5, {2, 6}, {4, 6}, board);
    // In columns 1-7, A goes from 1 to 6 and B from 3 to 7; in columns 8-14, C already stands at 8
    // and D goes from 13 to 9. That makes the three slides.
    EXPECT_EQ(board.row(6), ".....ABCD.....");
    EXPECT_EQ(board.moves, 3);
}

TEST(LevelRules, TableByIndex) {
    // The position in this array is the level index, so the order matters.
    const LevelRule expected[] = {
        LevelRule::Static,     LevelRule::BoardDown,   LevelRule::BoardUp,      LevelRule::BoardLeft,
        LevelRule::BoardRight, LevelRule::LeftRightIn, LevelRule::LeftRightOut, LevelRule::UpDownIn,
        LevelRule::UpDownOut,  LevelRule::HUpHDown,    LevelRule::HDownHUp,     LevelRule::HRHL,
        LevelRule::HLHR,
    };
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(levelRuleFor(i), expected[i]) << i;
    for (int i : {13, 14, 99, INT_MAX, -1, -2, INT_MIN})
        EXPECT_EQ(levelRuleFor(i), LevelRule::LeftRightIn) << i;
}

// Tells along which lines a rule moves tiles. Static lands in the default with the row rules,
// which does no harm because it moves nothing. A new rule that moves tiles along columns has to be
// listed here, or the random test would compare rows.
bool isColumnRule(LevelRule r) {
    switch (r) {
    case LevelRule::BoardDown:
    case LevelRule::BoardUp:
    case LevelRule::UpDownIn:
    case LevelRule::UpDownOut:
    case LevelRule::HUpHDown:
    case LevelRule::HDownHUp:
        return true;
    default:
        return false;
    }
}

// Collects the kinds on a line in order and drops the gaps, so A.B and AB. both give 1, 2. Equal
// lists before and after a slide mean that no tile was lost, added, swapped or moved to another
// line. It relies on an empty cell being zero.
std::vector<int> lineKinds(const BoardMatrix& m, bool column, int index) {
    std::vector<int> kinds;
    const int n = column ? kLastRow : kLastCol;
    for (int i = 1; i <= n; ++i) {
        const int k = column ? m.at(index, i) : m.at(i, index);
        if (k) kinds.push_back(k);
    }
    return kinds;
}

// Random boards with gaps, a random occupied pair removed, every index: the tiles follow the matrix,
// the ring stays empty, and no tile leaves its line or overtakes another.
TEST(LevelRules, InvariantAfterRandomSlides) {
    // The fixed seed makes a failing trial repeatable with the same standard library.
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> colDist(kFirstCol, kLastCol), rowDist(kFirstRow, kLastRow),
        kindDist(1, 38);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 3000; ++trial) {
        TrackedBoard board;
        // Ranges from 0.3 to just under 1, so the boards go from sparse to nearly full.
        const double density = 0.3 + 0.7 * unit(rng);
        for (int x = kFirstCol; x <= kLastCol; ++x)
            for (int y = kFirstRow; y <= kLastRow; ++y)
                board.m.at(x, y) = unit(rng) < density ? toTuvoType(kindDist(rng)) : kNoTuvo;
        // The picks may coincide or hit a cell that is already empty, so slides with fewer than
        // two tiles removed are covered too.
        BoardPos first = cellAt(colDist(rng), rowDist(rng)), second = cellAt(colDist(rng), rowDist(rng));
        board.m[first] = board.m[second] = kNoTuvo;
        // Copied only after the pair is emptied; otherwise onSlide would find a tile still
        // standing on a freed target cell.
        board.tiles = board.m;
        // Cycles through -2..14: the 13 indices with their own entry and two on each side that
        // take the fallback.
        const int level = static_cast<int>(trial % 17) - 2;
        const bool column = isColumnRule(levelRuleFor(level));
        std::vector<std::vector<int>> linesBefore;
        const int lineCount = column ? kLastCol : kLastRow;
        // Taken after the removal, so the removed pair is not expected back.
        for (int i = 1; i <= lineCount; ++i)
            linesBefore.push_back(lineKinds(board.m, column, i));

        rules::updateBoardByLevel(board.m, level, first, second, board);

        ASSERT_EQ(board.tiles, board.m) << "level " << level;
        for (int x = 0; x < kBoardCols; ++x)
            for (int y = 0; y < kBoardRows; ++y)
                if (isRingCell(x, y)) {
                    ASSERT_EQ(board.m.at(x, y), kNoTuvo);
                }
        // This proves order and membership of each line, not that it is packed; the pictured cases
        // cover the packing.
        for (int i = 1; i <= lineCount; ++i)
            ASSERT_EQ(lineKinds(board.m, column, i), linesBefore[static_cast<size_t>(i - 1)])
                << "level " << level << (column ? " column " : " row ") << i;
    }
}

} // namespace
