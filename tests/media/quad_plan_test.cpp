// The draw-call choice: each plan, replayed the way SDL draws it, must land the source's corners
// exactly where the node transform puts them; and it must be the cheapest call that can.
#include <engine/backend/QuadPlan.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Where SDL puts the source's top-left corner and edges for a plan (copy: flips in place;
// rotated copy: flip first, then turn clockwise about the rectangle's centre).
FrameQuad replay(const QuadPlan& p) {
    if (p.kind == QuadPlan::Kind::Geometry)
        return {p.corners[0], p.corners[1] - p.corners[0], p.corners[3] - p.corners[0]};
    Vec2 tl{p.flipH ? p.x + p.w : p.x, p.flipV ? p.y + p.h : p.y};
    Vec2 xe{p.flipH ? -p.w : p.w, 0}, ye{0, p.flipV ? -p.h : p.h};
    const double r = p.angle / 57.29577951308232;
    const float cs = float(std::cos(r)), sn = float(std::sin(r));
    auto turn = [&](Vec2 v) { return Vec2{v.x * cs - v.y * sn, v.x * sn + v.y * cs}; };
    const Vec2 c{p.x + p.w / 2, p.y + p.h / 2};
    return {c + turn(tl - c), turn(xe), turn(ye)};
}

void expectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

// Design space (y up, 100 high) to frame pixels (y down).
const Affine kDesignToFrame{1, 0, 0, -1, 0, 100};

struct Case {
    const char* name;
    Affine node; // local -> design
    QuadPlan::Kind expected;
};

} // namespace

TEST(QuadPlan, EveryTransformDrawsExactlyWithTheCheapestCall) {
    const Affine t = Affine::translation(40, 30);
    const Case cases[] = {
        {"translated", t, QuadPlan::Kind::Copy},
        {"scaled non-uniformly", t * Affine::scaling(2, 3), QuadPlan::Kind::Copy},
        {"mirrored in x", t * Affine::scaling(-1, 1), QuadPlan::Kind::Copy},
        {"mirrored in y", t * Affine::scaling(1, -2), QuadPlan::Kind::Copy},
        {"turned 30", t * Affine::rotationCw(30), QuadPlan::Kind::Rotated},
        {"turned 90", t * Affine::rotationCw(90), QuadPlan::Kind::Rotated},
        {"turned -135, scaled", t * Affine::rotationCw(-135) * Affine::scaling(1.5f, 0.5f),
         QuadPlan::Kind::Rotated},
        {"mirrored then turned", t * Affine::rotationCw(45) * Affine::scaling(-1, 1),
         QuadPlan::Kind::Rotated},
        {"turned parent, stretched child",
         t * Affine::rotationCw(30) * Affine::scaling(2, 1) * Affine::rotationCw(20),
         QuadPlan::Kind::Geometry},
    };
    const Size local{64, 32};
    for (const Case& c : cases) {
        for (bool turnedSource : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (turnedSource ? ", source turned in atlas" : ""));
            const Affine m = kDesignToFrame * c.node;
            const FrameQuad want = turnedSource ? frameQuadTurned(local, m) : frameQuad(local, m);
            const QuadPlan plan = planQuad(want.topLeft, want.xEdge, want.yEdge);
            const FrameQuad got = replay(plan);
            expectNear(got.topLeft, want.topLeft, "top-left");
            expectNear(got.xEdge, want.xEdge, "x edge");
            expectNear(got.yEdge, want.yEdge, "y edge");
            if (!turnedSource) {
                EXPECT_EQ(plan.kind, c.expected);
            }
        }
    }
}

TEST(QuadPlan, TheImageTopLandsAtTheTopOfTheLocalRectangle) {
    // A 10x4 node at design (20, 50): its top edge (local y = 4) is frame row 100 - 54 = 46.
    const FrameQuad q = frameQuad({10, 4}, kDesignToFrame * Affine::translation(20, 50));
    const QuadPlan p = planQuad(q.topLeft, q.xEdge, q.yEdge);
    ASSERT_EQ(p.kind, QuadPlan::Kind::Copy);
    EXPECT_FALSE(p.flipH || p.flipV);
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.y, 46);
    EXPECT_FLOAT_EQ(p.w, 10);
    EXPECT_FLOAT_EQ(p.h, 4);
}

TEST(QuadPlan, AStoredTurnedSourceIsTurnedBackWhenDrawn) {
    // Stored turned clockwise, the picture's bottom-left is the region's top-left; drawn upright
    // the region's width (the picture's height) runs upwards on screen.
    const FrameQuad q = frameQuadTurned({10, 4}, kDesignToFrame * Affine::translation(20, 50));
    const QuadPlan p = planQuad(q.topLeft, q.xEdge, q.yEdge);
    ASSERT_EQ(p.kind, QuadPlan::Kind::Rotated);
    const FrameQuad r = replay(p);
    expectNear(r.topLeft, {20, 50}, "bottom-left of the picture");
    expectNear(r.xEdge, {0, -4}, "region x runs up");
    expectNear(r.yEdge, {10, 0}, "region y runs right");
}

TEST(QuadPlan, DegenerateQuadsDrawNothing) {
    EXPECT_EQ(planQuad({0, 0}, {0, 0}, {0, 5}).kind, QuadPlan::Kind::Empty);
    const FrameQuad q = frameQuad({10, 10}, Affine::scaling(0, 1));
    EXPECT_EQ(planQuad(q.topLeft, q.xEdge, q.yEdge).kind, QuadPlan::Kind::Empty);
}
