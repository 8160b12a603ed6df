// Draw on demand: the stage draws a frame only when something shown changed since the last drawn
// frame, and the picture read back is always that of the scene as it is now.
#include "MediaFixture.h"

#include <engine/Action.h>
#include <engine/Sprite.h>
#include <engine/Widgets.h>

#include <functional>

using namespace engine;
using namespace media_test;

namespace {

const Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

class Redraw : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        writeSolid("white.tga", 20, 20, kWhite);
        writeSolid("blue.tga", 20, 20, kBlue);
        writeSolid("bar.tga", 100, 10, kRed);
        start(BackendKind::Headless, {200, 100});
        sprite = Sprite::createFromFile("white.tga");
        sprite->setPosition(50, 50);
        scene->addChild(sprite);
        settle();
    }
    // Runs frames until nothing is pending, then returns how many frames the next n steps draw.
    uint64_t drawnOver(int n) {
        const uint64_t before = stage().drawnFrameCount();
        for (int i = 0; i < n; ++i)
            stage().frame();
        return stage().drawnFrameCount() - before;
    }
    void settle() { drawnOver(2); }

    RefPtr<Sprite> sprite;
};

} // namespace

TEST_F(Redraw, NothingChangedDrawsNothing) {
    EXPECT_EQ(drawnOver(30), 0u);
    EXPECT_EQ(stage().frameCount(), 32u); // the update step still runs every frame
}

TEST_F(Redraw, EachVisibleChangeDrawsOneFrameAndTheSameValueNone) {
    struct Case {
        const char* what;
        std::function<void(Sprite&)> change;
        uint64_t frames;
    };
    const Case cases[] = {
        {"move", [](Sprite& s) { s.setPosition(60, 50); }, 1},
        {"same position", [](Sprite& s) { s.setPosition(s.position()); }, 0},
        {"scale", [](Sprite& s) { s.setScale(2); }, 1},
        {"same scale", [](Sprite& s) { s.setScale(s.scaleX()); }, 0},
        {"turn", [](Sprite& s) { s.setRotation(30); }, 1},
        {"hide", [](Sprite& s) { s.setVisible(false); }, 1},
        {"show", [](Sprite& s) { s.setVisible(true); }, 1},
        {"recolour",
         [](Sprite& s) {
             s.setColor({10, 20, 30});
         },
         1},
        {"opacity", [](Sprite& s) { s.setOpacity(100); }, 1},
        {"same opacity", [](Sprite& s) { s.setOpacity(s.opacity()); }, 0},
        {"anchor",
         [](Sprite& s) {
             s.setAnchor({0, 0});
         },
         1},
        {"z order", [](Sprite& s) { s.setLocalZOrder(3); }, 1}, // now above the blue one
        {"frame", [](Sprite& s) { s.initWithFile("blue.tga"); }, 1},
        {"child added", [](Sprite& s) { s.addChild(Sprite::createFromFile("white.tga")); }, 1},
        {"child removed", [](Sprite& s) { s.removeAllChildren(); }, 1},
        {"an action that only waits", [](Sprite& s) { s.runAction(delay(0.1f)); }, 0},
        // Raises the mark, but every draw is as before: nothing is drawn or presented.
        {"an empty child", [](Sprite& s) { s.addChild(Node::create()); }, 0},
        {"a z order that keeps the drawing order", [](Sprite& s) { s.setLocalZOrder(4); }, 0},
    };
    // Half under the sprite, so that the order of the two shows.
    RefPtr<Sprite> other = Sprite::createFromFile("blue.tga");
    other->setPosition(60, 50);
    scene->addChild(other, 1);
    settle();
    for (const Case& c : cases) {
        c.change(*sprite);
        EXPECT_EQ(drawnOver(10), c.frames) << c.what;
    }
    sprite->removeFromParent();
    EXPECT_EQ(drawnOver(10), 1u) << "removed from the scene";
    sprite->setPosition(10, 10);
    EXPECT_EQ(drawnOver(10), 0u) << "a node out of the scene changed";
}

TEST_F(Redraw, ARunningActionDrawsEveryFrameUntilItEnds) {
    sprite->runAction(rotateBy(0.5f, 90)); // 30 frames
    EXPECT_EQ(drawnOver(30), 30u);
    EXPECT_EQ(drawnOver(10), 0u);
}

TEST_F(Redraw, AProgressBarDrawsOnlyWhenItsWidthMovesByAPixel) {
    RefPtr<ProgressBar> bar = ProgressBar::create("bar.tga"); // 100 units = 100 frame pixels
    bar->setPosition(100, 20);
    scene->addChild(bar);
    settle();
    bar->setPercent(99.6f); // 0.4 pixels
    EXPECT_EQ(drawnOver(1), 0u);
    bar->setPercent(99.2f); // 0.8 pixels from what was drawn
    EXPECT_EQ(drawnOver(1), 0u);
    bar->setPercent(98.9f); // 1.1 pixels
    EXPECT_EQ(drawnOver(1), 1u);
    bar->setPercent(98.5f); // 0.4 from the new width
    EXPECT_EQ(drawnOver(1), 0u);
    bar->setScaleX(4); // now 0.4 units are 1.6 pixels
    settle();
    bar->setPercent(98.1f);
    EXPECT_EQ(drawnOver(1), 1u);
}

TEST_F(Redraw, ThePictureReadBackIsTheSceneAsItIsNow) {
    auto at = [](int x, int y) { return stage().backend().readPixel(x, 100 - y); };
    EXPECT_EQ(at(50, 50), kWhite);
    sprite->setColor({255, 0, 0});
    drawnOver(5);
    EXPECT_EQ(at(50, 50), kRed);
    sprite->setPosition(150, 50);
    drawnOver(1);
    EXPECT_EQ(at(150, 50), kRed);
    EXPECT_EQ(at(50, 50), (Color4B{0, 0, 0, 255}));
    // Undrawn frames keep the picture.
    drawnOver(20);
    EXPECT_EQ(at(150, 50), kRed);
    std::string error;
    EXPECT_TRUE(stage().backend().saveScreenshot(path("shot.png"), error)) << error;
}
