// The board's cell-to-screen mapping: the wide layout's and the upright one's, read from the two
// position nodes, against an independent model of the quarter turn.
#include "screen/BoardView.h"

#include <engine/Node.h>

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

engine::RefPtr<engine::Node> rootWith(Vec2 pos1, Vec2 pos2) {
    engine::RefPtr<engine::Node> root = engine::Node::create();
    engine::RefPtr<engine::Node> first = engine::Node::create(), second = engine::Node::create();
    first->setPosition(pos1);
    second->setPosition(pos2);
    root->addChild(first, 0, "Pos1");
    root->addChild(second, 0, "Pos2");
    return root;
}

struct Turn {
    const char* name;
    Vec2 pos1, pos2;
    // The model: where cell (x, y) lies, and its place in the screen's grid.
    Vec2 (*point)(int x, int y);
    BoardPos (*screenCell)(int x, int y);
};

const Turn kTurns[] = {
    {"wide",
     {40, 30},
     {100, 30},
     [](int x, int y) { return Vec2(40.f + 60 * x, 30.f + 60 * y); },
     [](int x, int y) { return cellAt(x, y); }},
    // Columns run down the screen from the top, rows to the right: cell (0, 0) at the top left.
    {"upright",
     {24, 1228},
     {24, 1148},
     [](int x, int y) { return Vec2(24.f + 80 * y, 1228.f - 80 * x); },
     [](int x, int y) { return cellAt(y, kBoardCols - 1 - x); }},
};

TEST(BoardView, MapsEveryCellAndBackAsTheLayoutTurnsIt) {
    for (const Turn& t : kTurns) {
        SCOPED_TRACE(t.name);
        engine::RefPtr<engine::Node> root = rootWith(t.pos1, t.pos2);
        const BoardView view = BoardView::of(root.get());
        EXPECT_EQ(view.upright(), std::string(t.name) == "upright");
        for (int x = 0; x < kBoardCols; ++x)
            for (int y = 0; y < kBoardRows; ++y) {
                const Vec2 p = view.cellPoint(cellAt(x, y)), want = t.point(x, y);
                EXPECT_NEAR(p.x, want.x, 1e-3) << x << "," << y;
                EXPECT_NEAR(p.y, want.y, 1e-3) << x << "," << y;
                EXPECT_EQ(view.cellNear(p + Vec2(7, -9)), cellAt(x, y));
                EXPECT_EQ(view.screenCell(cellAt(x, y)), t.screenCell(x, y));
            }
    }
}

// The upright board's tiles are larger by the pitch, the wide one's as drawn.
TEST(BoardView, TilesScaleWithThePitch) {
    EXPECT_FLOAT_EQ(BoardView::of(rootWith({0, 0}, {60, 0}).get()).tileScale(), 1);
    EXPECT_FLOAT_EQ(BoardView::of(rootWith({24, 1228}, {24, 1148}).get()).tileScale(), 80.f / 60);
    // No position nodes: each cell at its own coordinates, as before the layout is there.
    const BoardView bare = BoardView::of(nullptr);
    EXPECT_EQ(bare.cellPoint(cellAt(3, 2)), Vec2(3, 2));
}

// Keys move in screen directions: on the upright board "down" goes along x, "right" along y, and
// the player's way back from a board step to a key agrees.
TEST(BoardView, ArrowsFollowTheScreen) {
    using Step = BoardView::Step;
    struct Case {
        Step screen, wide, upright;
    };
    const Case cases[] = {
        {{1, 0}, {1, 0}, {0, 1}},
        {{-1, 0}, {-1, 0}, {0, -1}},
        {{0, 1}, {0, 1}, {-1, 0}},
        {{0, -1}, {0, -1}, {1, 0}},
    };
    const BoardView wide = BoardView::of(rootWith({40, 30}, {100, 30}).get());
    const BoardView upright = BoardView::of(rootWith({24, 1228}, {24, 1148}).get());
    for (const Case& c : cases) {
        EXPECT_EQ(wide.boardStep(c.screen), c.wide);
        EXPECT_EQ(upright.boardStep(c.screen), c.upright);
        EXPECT_EQ(wide.screenStep(c.wide), c.screen);
        EXPECT_EQ(upright.screenStep(c.upright), c.screen);
    }
}

} // namespace
