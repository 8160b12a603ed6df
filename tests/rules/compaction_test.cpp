// The four compactions on one stretch: order kept, gaps at the far end, nothing outside touched.
#include "TrackedBoard.h"

#include <gtest/gtest.h>

using namespace logic;

namespace {

// Each case pictures one line, the stretch lo..hi to pack, the expected line and the number of
// reported slides. The test writes the line onto a TrackedBoard, which supplies the matrix and
// also receives the slides, runs the chosen routine, then compares the line, the tiles that
// followed the reports and the rest of the board. ColDown and Left pack towards lo, ColUp and
// Right towards hi.
enum class Routine { ColDown, ColUp, Left, Right };

struct CompactionCase {
    Routine routine;
    // Both ends are included, and the pictures show the full line, so cells outside the stretch
    // are checked too: ColDown over 5..8 moves C from row 6 to 5 and D from 8 to 6, but leaves the
    // gaps at rows 2 and 4.
    int lo, hi;
    const char* before; // rows 1..8 for columns, columns 1..14 for rows
    const char* after;
    // A tile already in place reports nothing: Right on .A.B.C.D.E.F.G gives 6, since G already
    // stands at column 14.
    int moves;
};

const CompactionCase kCases[] = {
    {Routine::ColDown, 1, 8, "..AB.C.D", "ABCD....", 4},
    {Routine::ColDown, 1, 8, "ABC.....", "ABC.....", 0},
    {Routine::ColDown, 1, 8, "........", "........", 0},
    {Routine::ColDown, 5, 8, "A.B..C.D", "A.B.CD..", 2},
    {Routine::ColDown, 1, 4, "..AB.C.D", "AB...C.D", 2},
    {Routine::ColUp, 1, 8, "A.B.C.DE", "...ABCDE", 3},
    {Routine::ColUp, 1, 4, "A.B..C.D", "..AB.C.D", 2},
    {Routine::ColUp, 5, 8, "A.B.C...", "A.B....C", 1},
    {Routine::Left, 1, 14, ".A.B.C.D.E.F.G", "ABCDEFG.......", 7},
    {Routine::Left, 8, 14, "A.B....C....D.", "A.B....CD.....", 1},
    {Routine::Left, 1, 7, "......A.......", "A.............", 1},
    {Routine::Right, 1, 14, ".A.B.C.D.E.F.G", ".......ABCDEFG", 6},
    {Routine::Right, 1, 7, "A.B....C....D.", ".....ABC....D.", 2},
    {Routine::Right, 8, 14, "A.B....C.D....", "A.B.........CD", 2},
};

TEST(Compaction, PacksTheStretchKeepingOrder) {
    for (const CompactionCase& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.routine) << " " << c.lo << ".." << c.hi << " " << c.before);
        TrackedBoard board;
        const bool isColumn = c.routine == Routine::ColDown || c.routine == Routine::ColUp;
        const int line = isColumn ? 6 : 3;
        isColumn ? board.setColumn(line, c.before) : board.setRow(line, c.before);
        TrackedBoard untouched = board;
        switch (c.routine) {
        case Routine::ColDown:
            rules::updateColDown(board.m, line, c.lo, c.hi, board);
            break;
        case Routine::ColUp:
            rules::updateColUp(board.m, line, c.lo, c.hi, board);
            break;
        case Routine::Left:
            rules::updateLeft(board.m, line, c.lo, c.hi, board);
            break;
        case Routine::Right:
            rules::updateRight(board.m, line, c.lo, c.hi, board);
            break;
        }
        EXPECT_EQ(isColumn ? board.column(line) : board.row(line), c.after);
        EXPECT_EQ(board.moves, c.moves);
        // The tiles change only through onSlide, so a matrix move that was not reported shows up
        // here.
        EXPECT_EQ(board.tiles, board.m);
        // Restore the line: then the rest of the board must be as it was.
        isColumn ? board.setColumn(line, c.before) : board.setRow(line, c.before);
        EXPECT_EQ(board.m, untouched.m);
    }
}

} // namespace
