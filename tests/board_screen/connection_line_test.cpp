// The drawn line: one segment per leg from cell centre to cell centre, above the tiles, gone 0.1 s
// later; nothing at all when the search runs as a test.
#include "BoardScreen.h"

#include <engine/Sprite.h>

#include <cmath>

using boardtest::BoardScreenTest;

namespace {

class ConnectionLine : public BoardScreenTest {
protected:
    // The two ends of a segment's long axis in the layer's space, as the engine transforms them.
    static std::pair<engine::Vec2, engine::Vec2> ends(engine::Node* seg) {
        const engine::Size s = seg->contentSize();
        const engine::Affine t = seg->nodeToParent();
        return {t.apply({s.width / 2, 0}), t.apply({s.width / 2, s.height})};
    }
    static bool near(engine::Vec2 p, engine::Vec2 q) { return p.distance(q) < 1e-2f; }
    // The segment joins the centres of cells p and q (either way round).
    void expectJoins(engine::Node* seg, BoardPos p, BoardPos q) {
        auto [e1, e2] = ends(seg);
        const engine::Vec2 cp = centre(p), cq = centre(q);
        EXPECT_TRUE((near(e1, cp) && near(e2, cq)) || (near(e1, cq) && near(e2, cp)))
            << "ends (" << e1.x << "," << e1.y << ") (" << e2.x << "," << e2.y << "), cells (" << p.col()
            << "," << p.row() << ") (" << q.col() << "," << q.row() << ")";
        EXPECT_EQ(seg->localZOrder(), 1000);
    }
};

const char* const kEmpty = "................";

TEST_F(ConnectionLine, OneSegmentRotationByDirection) {
    const struct {
        BoardPos a, b;
        float rotation;
    } cases[] = {
        {{3, 4}, {4, 4}, -90}, // to the right
        {{4, 4}, {3, 4}, 90},  // to the left
        {{3, 5}, {3, 4}, 0},   // downwards
        {{3, 4}, {3, 5}, 180}, // upwards
        {{2, 4}, {9, 4}, -90}, // straight across empty cells
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.a.col() << "," << c.a.row() << " -> " << c.b.col() << "," << c.b.row());
        BoardPos a = c.a, b = c.b;
        ASSERT_TRUE(screen->isChooseCorrect(a, b, MainGameScreen::LineDrawing::Draw));
        const std::vector<engine::Node*> segs = segments();
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_NEAR(segs[0]->rotation(), c.rotation, 1e-3);
        const float length = segs[0]->scaleY() * segs[0]->contentSize().height;
        EXPECT_NEAR(length, centre(c.a).distance(centre(c.b)), 1e-3);
        const engine::Vec2 mid = centre(c.a).midpoint(centre(c.b));
        EXPECT_NEAR(segs[0]->position().x, mid.x, 1e-3);
        EXPECT_NEAR(segs[0]->position().y, mid.y, 1e-3);
        expectJoins(segs[0], c.a, c.b);
        frames(7);
        EXPECT_TRUE(segments().empty());
    }
}

TEST_F(ConnectionLine, TwoTurnLineHasThreeSegmentsMeetingAtTheCorners) {
    // B4: the same-row pair goes round below, through row 0 (the way up is blocked above a).
    setBoard(parsePicture({kEmpty, kEmpty, kEmpty, kEmpty, //
                           ".A..............",             //
                           ".A...#.A........",             //
                           kEmpty, kEmpty, kEmpty, kEmpty}));
    BoardPos a{1, 4}, b{7, 4};
    ASSERT_TRUE(screen->isChooseCorrect(a, b, MainGameScreen::LineDrawing::Draw));
    const std::vector<engine::Node*> segs = segments();
    ASSERT_EQ(segs.size(), 3u);
    expectJoins(segs[0], {1, 4}, {1, 0});
    expectJoins(segs[1], {1, 0}, {7, 0});
    expectJoins(segs[2], {7, 0}, {7, 4});
    for (engine::Node* seg : segs) {
        ASSERT_NE(seg->parent(), nullptr);
        EXPECT_EQ(seg->parent(), layer());
    }
    // Still there just before 0.1 s, gone just after, all together.
    frames(5);
    EXPECT_EQ(segments().size(), 3u);
    frames(2);
    EXPECT_TRUE(segments().empty());
    EXPECT_EQ(screen->runningActionCount(), 0u);
}

TEST_F(ConnectionLine, OneTurnLineHasTwoSegments) {
    BoardPos a{3, 2}, b{8, 6};
    ASSERT_TRUE(screen->isChooseCorrect(a, b, MainGameScreen::LineDrawing::Draw));
    const std::vector<engine::Node*> segs = segments();
    ASSERT_EQ(segs.size(), 2u);
    expectJoins(segs[0], {3, 2}, {8, 2});
    expectJoins(segs[1], {8, 2}, {8, 6});
}

TEST_F(ConnectionLine, NothingIsDrawnWhenOnlyTesting) {
    setBoard(parsePicture({kEmpty, kEmpty, kEmpty, kEmpty, //
                           "...A............",             //
                           ".A...#.A........",             //
                           kEmpty, kEmpty, kEmpty, kEmpty}));
    const size_t tiles = layer()->childCount();
    const BoardPos pairs[][2] = {{{1, 4}, {7, 4}}, {{1, 4}, {2, 4}}, {{1, 4}, {3, 5}}, {{1, 4}, {1, 6}}};
    for (const auto& pair : pairs) {
        BoardPos a = pair[0], b = pair[1];
        EXPECT_TRUE(screen->isChooseCorrect(a, b, MainGameScreen::LineDrawing::Skip));
    }
    BoardPos p1{1, 1}, p2{2, 1}, p3{2, 2}, p4{3, 2};
    screen->createLineConect(p1, p2, MainGameScreen::LineDrawing::Skip);
    screen->createLineConect(p1, p2, p3, MainGameScreen::LineDrawing::Skip);
    screen->createLineConect(p1, p2, p3, p4, MainGameScreen::LineDrawing::Skip);
    EXPECT_EQ(layer()->childCount(), tiles);
    EXPECT_EQ(screen->runningActionCount(), 0u);
    EXPECT_TRUE(screen->isAvailable()); // the move test draws nothing either
    EXPECT_EQ(layer()->childCount(), tiles);
}

TEST_F(ConnectionLine, SegmentsWaitWhileTheScreenIsPaused) {
    BoardPos a{3, 4}, b{4, 4};
    ASSERT_TRUE(screen->isChooseCorrect(a, b, MainGameScreen::LineDrawing::Draw));
    screen->pause();
    frames(20);
    EXPECT_EQ(segments().size(), 1u) << "the removal runs on the screen";
    screen->resume();
    frames(7);
    EXPECT_TRUE(segments().empty());
}

} // namespace
