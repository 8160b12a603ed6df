// What is not seen is not drawn: nodes wholly outside the frame, and nodes drawn before an opaque
// picture that covers the whole frame. The picture stays the same.
#include "MediaFixture.h"

#include <engine/Sprite.h>
#include <engine/Widgets.h>

using namespace engine;
using namespace media_test;

namespace {

const Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

class Culling : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        writeSolid("red.tga", 20, 20, kRed);
        writeSolid("cover.tga", 200, 100, kBlue);            // the frame's size, opaque
        writeSolid("glass.tga", 200, 100, {0, 0, 255, 128}); // the frame's size, translucent
        writeSolid("green.tga", 10, 10, kGreen);
        start(BackendKind::Headless, {200, 100});
    }
    RefPtr<Sprite> add(const char* file, Vec2 at, int z = 0) {
        RefPtr<Sprite> s = Sprite::createFromFile(file);
        s->setPosition(at);
        scene->addChild(s, z);
        return s;
    }
    // Draw calls of one whole frame (asked for, whether or not anything changed).
    unsigned callsOfAFrame() {
        RedrawMark::raiseWhole();
        Renderer& r = stage().backend().renderer();
        const unsigned before = r.drawCalls();
        stage().frame();
        return r.drawCalls() - before;
    }
    Color4B at(int x, int y) { return stage().backend().readPixel(x, 100 - y); }
};

} // namespace

TEST_F(Culling, NodesWhollyOutsideTheFrameAreNotDrawn) {
    add("red.tga", {100, 50});
    RefPtr<Sprite> s = add("red.tga", {-11, 50}); // 20 wide, centred: ends at x = -1
    EXPECT_EQ(callsOfAFrame(), 1u);
    s->setPosition(-9, 50); // one pixel column inside
    EXPECT_EQ(callsOfAFrame(), 2u);
    EXPECT_EQ(at(0, 50), kRed);
    s->setPosition(100, 111); // above the top edge
    EXPECT_EQ(callsOfAFrame(), 1u);
}

TEST_F(Culling, AnOpaqueCoverHidesWhatIsDrawnBeforeItOnly) {
    add("red.tga", {30, 50});
    RefPtr<Sprite> glass = add("glass.tga", {100, 50}, 1);
    RefPtr<Sprite> cover = add("cover.tga", {100, 50}, 2);
    RefPtr<Sprite> top = add("green.tga", {170, 50}, 3);
    EXPECT_EQ(callsOfAFrame(), 2u); // the cover and what is on it
    EXPECT_EQ(at(30, 50), kBlue);
    EXPECT_EQ(at(170, 50), kGreen);
    cover->setOpacity(254); // no longer hides anything
    EXPECT_EQ(callsOfAFrame(), 4u);
    cover->setOpacity(255);
    cover->setPositionX(101); // a column of the frame shows what is below
    EXPECT_EQ(callsOfAFrame(), 4u);
    cover->setPositionX(100);
    cover->setRotation(90); // turned, it no longer covers the frame
    EXPECT_EQ(callsOfAFrame(), 4u);
    cover->setVisible(false);
    glass->setLocalZOrder(5); // translucent over everything: hides nothing
    EXPECT_EQ(callsOfAFrame(), 3u);
}

// A turned picture far larger than the frame (the splash's rays) is drawn in clipped pieces, which
// SDL's software triangles need, and covers what it should.
TEST_F(MediaTest, ALargeTurnedPictureIsDrawnInClippedPieces) {
    writeSolid("big.tga", 64, 64, {0, 255, 0, 255});
    start(BackendKind::Headless, {2048, 1024});
    RefPtr<Sprite> s = Sprite::createFromFile("big.tga");
    s->setPosition(1024, 512);
    s->setScale(60); // 3840 pixels a side
    s->setRotation(30);
    scene->addChild(s);
    stage().frame();
    for (const Vec2 p : {Vec2{1, 1}, Vec2{1024, 512}, Vec2{2046, 1022}, Vec2{1800, 100}})
        EXPECT_EQ(stage().backend().readPixel(int(p.x), int(p.y)), (Color4B{0, 255, 0, 255}))
            << p.x << "," << p.y;
}
