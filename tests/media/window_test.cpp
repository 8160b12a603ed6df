// The window backend (under the test environment's offscreen driver, or a real display): it
// draws, and a window of another shape letterboxes the frame and maps clicks back onto it.
#include "MediaFixture.h"

#include <engine/Redraw.h>
#include <engine/Sprite.h>

using namespace engine;
using namespace media_test;

TEST_F(MediaTest, AWindowLetterboxesTheFrameAndMapsClicksOntoIt) {
    writeSolid("red.tga", 20, 20, {255, 0, 0, 255});
    START_WINDOW_OR_SKIP((engine::Size{200, 100}));
    Backend& b = stage().backend();
    SCOPED_TRACE(b.describe());
    RefPtr<Sprite> s = Sprite::createFromFile("red.tga");
    s->setPosition(50, 50);
    scene->addChild(s);
    stage().frame();
    b.readPixel(0, 0); // from now on the window keeps its frames for reading
    stage().frame();
    EXPECT_EQ(b.readPixel(50, 50), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(b.readPixel(80, 50), (Color4B{0, 0, 0, 255}));

    // Twice as wide: the 200x100 frame sits in the middle, bars of 100 on each side.
    b.setWindowSize({400, 100});
    const Vec2 onSprite = b.windowToFrame({150, 50});
    EXPECT_NEAR(onSprite.x, 50, 1);
    EXPECT_NEAR(onSprite.y, 50, 1);
    // Twice as tall and wide: scaled by two, no bars.
    b.setWindowSize({400, 200});
    const Vec2 scaled = b.windowToFrame({100, 100});
    EXPECT_NEAR(scaled.x, 50, 1);
    EXPECT_NEAR(scaled.y, 50, 1);
    EXPECT_EQ(b.framePixels(), Size(200, 100));
}

// Uncovered, a software window shows the picture it holds again instead of drawing the scene; a
// window whose picture is owed whole (resized, restored) cannot.
TEST_F(MediaTest, AnUncoveredWindowShowsItsKeptPicture) {
    writeSolid("red.tga", 20, 20, {255, 0, 0, 255});
    start(BackendKind::Window, {200, 100});
    Backend& b = stage().backend();
    if (!b.keepsPicture()) GTEST_SKIP() << b.describe() << " starts every frame from nothing";
    EXPECT_FALSE(b.showKeptPicture()) << "nothing presented yet";
    RefPtr<Sprite> s = Sprite::createFromFile("red.tga");
    s->setPosition(50, 50);
    scene->addChild(s);
    stage().frame();
    b.readPixel(0, 0); // from now on the window keeps its frames for reading
    stage().frame();
    const uint64_t drawn = stage().drawnFrameCount();
    EXPECT_TRUE(b.showKeptPicture());
    stage().frame();
    EXPECT_EQ(stage().drawnFrameCount(), drawn) << "nothing drawn for it";
    EXPECT_EQ(b.readPixel(50, 50), (Color4B{255, 0, 0, 255}));
    b.setWindowSize({400, 200});
    RedrawMark::raiseWhole(); // as the window's size event does
    EXPECT_FALSE(b.showKeptPicture());
}
