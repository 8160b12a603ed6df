// The path search: each candidate family in its order with the points it draws, and a separate
// breadth-first search as the judge of the yes/no answer on random boards.
#include "BoardPicture.h"
#include "board/PathSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <random>

using namespace logic;

namespace {

// Fewest-turns search over (cell, direction); only the two end cells may hold tiles.
bool bfsConnects(const BoardMatrix& m, BoardPos a, BoardPos b, int maxTurns) {
    constexpr int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    struct State {
        int x, y, dir, turns;
    };
    std::array<std::array<std::array<int, 4>, kBoardRows>, kBoardCols> best;
    for (auto& col : best)
        for (auto& cell : col)
            cell.fill(1000);
    const int ax = a.col(), ay = a.row(), bx = b.col(), by = b.row();
    std::deque<State> open;
    auto step = [&](int x, int y, int dir, int turns) -> bool {
        const int nx = x + dx[dir], ny = y + dy[dir];
        if (nx < 0 || ny < 0 || nx >= kBoardCols || ny >= kBoardRows) return false;
        if (nx == bx && ny == by) return true;
        if ((nx == ax && ny == ay) || m.at(nx, ny) != kNoTuvo) return false;
        int& seen = best[static_cast<size_t>(nx)][static_cast<size_t>(ny)][static_cast<size_t>(dir)];
        if (turns >= seen) return false;
        seen = turns;
        open.push_back({nx, ny, dir, turns});
        return false;
    };
    for (int d = 0; d < 4; ++d)
        if (step(ax, ay, d, 0)) return true;
    while (!open.empty()) {
        const State s = open.front();
        open.pop_front();
        if (s.turns > best[static_cast<size_t>(s.x)][static_cast<size_t>(s.y)][static_cast<size_t>(s.dir)])
            continue;
        for (int d = 0; d < 4; ++d) {
            const int t = s.turns + (d == s.dir ? 0 : 1);
            if (t <= maxTurns && step(s.x, s.y, d, t)) return true;
        }
    }
    return false;
}

// A drawn path must be what it claims: axis-aligned legs from one end cell to the other through
// empty cells only.
void expectValidPath(const BoardMatrix& m, BoardPos a, BoardPos b, const Path& path) {
    ASSERT_GE(path.count, 2);
    ASSERT_LE(path.count, 4);
    const BoardPos first = path.points[0], last = path.points[static_cast<size_t>(path.count - 1)];
    EXPECT_TRUE((first == a && last == b) || (first == b && last == a)) << describe(path);
    for (int i = 0; i + 1 < path.count; ++i) {
        const BoardPos p = path.points[static_cast<size_t>(i)], q = path.points[static_cast<size_t>(i + 1)];
        ASSERT_TRUE((p.x == q.x) != (p.y == q.y)) << "leg " << i << " of " << describe(path);
        const int sx = (q.col() > p.col()) - (q.col() < p.col()),
                  sy = (q.row() > p.row()) - (q.row() < p.row());
        for (int x = p.col(), y = p.row();; x += sx, y += sy) {
            ASSERT_TRUE(x >= 0 && y >= 0 && x < kBoardCols && y < kBoardRows) << describe(path);
            const BoardPos c = cellAt(x, y);
            if (!(c == a) && !(c == b)) {
                EXPECT_EQ(m[c], kNoTuvo) << "through a tile at " << x << "," << y << " " << describe(path);
            }
            if (x == q.col() && y == q.row()) break;
        }
    }
}

struct FamilyCase {
    const char* name;
    PictureRows rows;
    std::vector<BoardPos> points; // empty: no path
};

// clang-format off
const FamilyCase kFamilies[] = {
    {"A1 adjacent in a full column",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##b###########.",
      ".##a###########.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{3, 4}, {3, 5}}},
    {"A1 keeps the order of the arguments",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##a###########.",
      ".##b###########.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{3, 5}, {3, 4}}},
    {"A2 straight",
     {"................",
      ".##############.",
      ".##############.",
      ".##b###########.",
      ".##.###########.",
      ".##.###########.",
      ".##.###########.",
      ".##a###########.",
      ".##############.",
      "................"},
     {{3, 2}, {3, 6}}},
    {"A3 nearest free column on the right",
     {"................",
      "................",
      "................",
      ".....b..........",
      "......#.........",
      ".....#..........",
      ".....a..........",
      "................",
      "................",
      "................"},
     {{5, 3}, {7, 3}, {7, 6}, {5, 6}}},
    {"A3 points do not depend on the argument order",
     {"................",
      "................",
      "................",
      ".....a..........",
      "......#.........",
      ".....#..........",
      ".....b..........",
      "................",
      "................",
      "................"},
     {{5, 3}, {7, 3}, {7, 6}, {5, 6}}},
    {"A4 outermost column on the left",
     {"................",
      "................",
      "................",
      ".....b..........",
      "................",
      ".....#..........",
      ".....a#.........",
      "................",
      "................",
      "................"},
     {{5, 3}, {0, 3}, {0, 6}, {5, 6}}},
    {"A4 when the upper leg on the right is blocked",
     {"................",
      "................",
      "................",
      ".....b#.........",
      "................",
      ".....#..........",
      ".....a..........",
      "................",
      "................",
      "................"},
     {{5, 3}, {0, 3}, {0, 6}, {5, 6}}},
    {"A fails with both lower legs blocked",
     {"................",
      "................",
      "................",
      ".....b..........",
      "................",
      ".....#..........",
      "....#a#.........",
      "................",
      "................",
      "................"},
     {}},
    {"B1 adjacent in a full row",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##############.",
      ".######ab######.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{7, 4}, {8, 4}}},
    {"B2 straight",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##a...b#######.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{3, 4}, {7, 4}}},
    {"B2 keeps the order of the arguments",
     {"................",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##############.",
      ".##b...a#######.",
      ".##############.",
      ".##############.",
      ".##############.",
      "................"},
     {{7, 4}, {3, 4}}},
    {"B3 nearest free row above",
     {"................",
      "................",
      "................",
      "................",
      "....#...........",
      "...a.#.b........",
      "................",
      "................",
      "................",
      "................"},
     {{3, 4}, {3, 6}, {7, 6}, {7, 4}}},
    {"B4 outermost row below",
     {"................",
      "................",
      "................",
      "................",
      "...#............",
      "...a.#.b........",
      "................",
      "................",
      "................",
      "................"},
     {{3, 4}, {3, 0}, {7, 0}, {7, 4}}},
    {"B fails with a leg blocked above and below",
     {"................",
      "................",
      "................",
      "................",
      "...#............",
      "...a.#.b........",
      "...#............",
      "................",
      "................",
      "................"},
     {}},
    {"C1 falling: the lower corner first",
     {"................",
      "................",
      "................",
      "...a............",
      "................",
      "................",
      "................",
      "........b.......",
      "................",
      "................"},
     {{8, 2}, {3, 2}, {3, 6}}},
    {"C2 falling: the upper corner",
     {"................",
      "................",
      "................",
      "...a............",
      "................",
      "................",
      "................",
      "...#....b.......",
      "................",
      "................"},
     {{3, 6}, {8, 6}, {8, 2}}},
    {"C3 falling: vertical middle, left to right",
     {"................",
      "................",
      "................",
      "...a....#.......",
      "................",
      "....#...........",
      "................",
      "...#....b.......",
      "................",
      "................"},
     {{3, 6}, {5, 6}, {5, 2}, {8, 2}}},
    {"C4 falling: horizontal middle, bottom to top",
     {"................",
      "................",
      "................",
      "...a....#.......",
      "....####........",
      "................",
      "......#.........",
      "...#....b.......",
      "................",
      "................"},
     {{3, 6}, {3, 4}, {8, 4}, {8, 2}}},
    {"C5 falling: nearest column on the right",
     {"................",
      "................",
      "................",
      "...a............",
      "....####........",
      "....#####.......",
      "....####........",
      "...#....b.......",
      "................",
      "................"},
     {{8, 2}, {9, 2}, {9, 6}, {3, 6}}},
    {"C6 falling: outermost column on the left",
     {"................",
      "................",
      "................",
      "...a............",
      "....####........",
      "...######.......",
      "....####........",
      "........b#......",
      "................",
      "................"},
     {{8, 2}, {0, 2}, {0, 6}, {3, 6}}},
    {"C7 falling: nearest row above",
     {"................",
      "................",
      "................",
      "...a.#..........",
      "....####........",
      "...#####........",
      "....####........",
      "..#.....b.......",
      "................",
      "................"},
     {{8, 2}, {8, 7}, {3, 7}, {3, 6}}},
    {"C8 falling: outermost row below",
     {"................",
      "................",
      "...#............",
      "...a.#..........",
      "....####........",
      "....####........",
      "....####........",
      ".....#..b.......",
      "................",
      "................"},
     {{8, 2}, {8, 0}, {3, 0}, {3, 6}}},
    {"C fails: three turns needed",
     {"................",
      "................",
      "...#............",
      "...a.#..........",
      "....####........",
      "....####........",
      "....####........",
      ".....#..b.......",
      "...#............",
      "................"},
     {}},
    {"D1 rising: turns at (x2, y1)",
     {"................",
      "................",
      "................",
      "........b.......",
      "................",
      "................",
      "................",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {8, 2}, {8, 6}}},
    {"D1 rising, arguments swapped",
     {"................",
      "................",
      "................",
      "........a.......",
      "................",
      "................",
      "................",
      "...b............",
      "................",
      "................"},
     {{3, 2}, {8, 2}, {8, 6}}},
    {"D2 rising: the upper corner",
     {"................",
      "................",
      "................",
      "........b.......",
      "................",
      "................",
      "................",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {3, 6}, {8, 6}}},
    {"D3 rising: vertical middle",
     {"................",
      "................",
      "................",
      "...#....b.......",
      "................",
      "....#...........",
      "................",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {5, 2}, {5, 6}, {8, 6}}},
    {"D4 rising: horizontal middle",
     {"................",
      "................",
      "................",
      "...#....b.......",
      "....####........",
      "................",
      "......#.........",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {3, 4}, {8, 4}, {8, 6}}},
    {"D5 rising: nearest column on the right",
     {"................",
      "................",
      "................",
      "........b.......",
      "....####........",
      "...######.......",
      "....####........",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {9, 2}, {9, 6}, {8, 6}}},
    {"D6 rising: outermost column on the left",
     {"................",
      "................",
      "................",
      "........b#......",
      "....####........",
      "...######.......",
      "....####........",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {0, 2}, {0, 6}, {8, 6}}},
    {"D7 rising: nearest row above",
     {"................",
      "................",
      "................",
      ".....#..b#......",
      "....####........",
      "....#####.......",
      "....####........",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {3, 7}, {8, 7}, {8, 6}}},
    {"D8 rising: outermost row below",
     {"................",
      "................",
      "........#.......",
      ".....#..b.......",
      "....####........",
      "....####........",
      "....####........",
      "...a.#..........",
      "................",
      "................"},
     {{3, 2}, {3, 0}, {8, 0}, {8, 6}}},
    {"D1 blocked on its row leg",
     {"................",
      "................",
      "................",
      "........b.......",
      "................",
      "................",
      "................",
      "...a.#..........",
      "................",
      "................"},
     {{3, 2}, {3, 6}, {8, 6}}},
    {"D1 blocked on its column leg",
     {"................",
      "................",
      "................",
      "........b.......",
      "................",
      "........#.......",
      "................",
      "...a............",
      "................",
      "................"},
     {{3, 2}, {3, 6}, {8, 6}}},
    {"D3 blocked on its column leg: next column",
     {"................",
      "................",
      "................",
      "...#....b.......",
      "................",
      "....#...........",
      "................",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {5, 2}, {5, 6}, {8, 6}}},
    {"D3 blocked on its lower row leg: every column",
     {"................",
      "................",
      "................",
      "...#....b.......",
      "................",
      "................",
      "................",
      "...a#...#.......",
      "................",
      "................"},
     {{3, 2}, {3, 3}, {8, 3}, {8, 6}}},
    {"D3 blocked on its upper row leg: every column",
     {"................",
      "................",
      "................",
      "...#...#b.......",
      "................",
      "................",
      "................",
      "...a....#.......",
      "................",
      "................"},
     {{3, 2}, {3, 3}, {8, 3}, {8, 6}}},
    {"C5 blocked on its column leg: next column",
     {"................",
      "................",
      "................",
      "...a............",
      "....####........",
      "....######......",
      "....####........",
      "...#....b.......",
      "................",
      "................"},
     {{8, 2}, {10, 2}, {10, 6}, {3, 6}}},
    {"D fails: three turns needed",
     {"................",
      "................",
      "........#.......",
      ".....#..b.......",
      "....####........",
      "....####........",
      "....####........",
      "...a.#..........",
      "........#.......",
      "................"},
     {}},

};
// clang-format on

TEST(PathSearch, EachCandidateFamilyInItsOrderWithItsPoints) {
    for (const FamilyCase& c : kFamilies) {
        SCOPED_TRACE(c.name);
        const Picture p = parsePicture(c.rows);
        Path path;
        const bool joined = findPath(p.m, p.a, p.b, &path);
        EXPECT_EQ(findPath(p.m, p.a, p.b, nullptr), joined);
        if (c.points.empty()) {
            EXPECT_FALSE(joined) << describe(path) << "\n" << drawPicture(p.m);
            EXPECT_FALSE(bfsConnects(p.m, p.a, p.b, 2));
            EXPECT_TRUE(bfsConnects(p.m, p.a, p.b, 3)) << "meant as a three-turn pair";
            continue;
        }
        ASSERT_TRUE(joined) << drawPicture(p.m);
        EXPECT_EQ(describe(path), describe(c.points)) << drawPicture(p.m);
        expectValidPath(p.m, p.a, p.b, path);
    }
}

TEST(PathSearch, LineChecksAreInclusiveInEitherOrder) {
    const Picture p = parsePicture({"................", //
                                    "................", //
                                    "................", //
                                    "................", //
                                    "................", //
                                    ".....#..........", //
                                    "................", //
                                    "................", //
                                    "................", //
                                    "................"});
    // The tile is at (5, 4).
    struct Check {
        int u, v, line;
        bool row, empty;
    } checks[] = {
        {1, 4, 4, true, true},   {4, 1, 4, true, true},  {1, 5, 4, true, false}, {9, 5, 4, true, false},
        {5, 5, 4, true, false},  {6, 6, 4, true, true},  {0, 15, 3, true, true}, {0, 9, 5, false, false},
        {4, 4, 5, false, false}, {3, 3, 5, false, true}, {9, 5, 5, false, true}, {4, 0, 6, false, true},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(testing::Message() << (c.row ? "row " : "col ") << c.line << " " << c.u << ".." << c.v);
        EXPECT_EQ(c.row ? checkLineRow(p.m, c.u, c.v, c.line) : checkLineCol(p.m, c.u, c.v, c.line), c.empty);
    }
}

// Boards of every density from empty to full, pairs anywhere inside; the tables must agree with the
// search over all paths of at most two turns, and whatever they draw must be a real path.
TEST(PathSearch, AgreesWithBreadthFirstSearchOnRandomBoards) {
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> col(kFirstCol, kLastCol), row(kFirstRow, kLastRow);
    std::uniform_real_distribution<double> unit(0, 1);
    int pairs = 0, joined = 0;
    for (int board = 0; board < 2500; ++board) {
        BoardMatrix m;
        const double density = unit(rng);
        for (int x = kFirstCol; x <= kLastCol; ++x)
            for (int y = kFirstRow; y <= kLastRow; ++y)
                m.at(x, y) = unit(rng) < density ? kBlock : kNoTuvo;
        for (int k = 0; k < 48; ++k) {
            const BoardPos a = cellAt(col(rng), row(rng)), b = cellAt(col(rng), row(rng));
            if (a == b) continue;
            ++pairs;
            Path path, back;
            const bool found = findPath(m, a, b, &path);
            ASSERT_EQ(found, bfsConnects(m, a, b, 2))
                << "(" << a.col() << "," << a.row() << ")-(" << b.col() << "," << b.row() << ")\n"
                << drawPicture(m);
            ASSERT_EQ(findPath(m, b, a, &back), found);
            if (!found) continue;
            ++joined;
            expectValidPath(m, a, b, path);
            if (path.count == 2)
                EXPECT_TRUE(back.points[0] == b && back.points[1] == a);
            else
                EXPECT_EQ(describe(back), describe(path))
                    << "only a one-segment line follows the argument order";
        }
    }
    EXPECT_GE(pairs, 100000);
    // Both answers must be well represented for the comparison to mean something.
    EXPECT_GT(joined, pairs / 5);
    EXPECT_LT(joined, pairs * 4 / 5);
}

} // namespace
