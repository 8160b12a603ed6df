// The frame statistics display counts drawn frames per second, shows the scene's draws and covered
// area, asks for a frame only when its figures change, and draws in the bottom-left corner only.
#include "MediaFixture.h"

#include <engine/FrameStats.h>

using namespace engine;
using namespace media_test;

TEST_F(MediaTest, FrameStatsCountDrawnFramesAndDrawInTheCorner) {
    start(BackendKind::Headless, {256, 128});
    Backend& b = stage().backend();
    FrameStats stats;
    std::vector<bool> changed;
    // 20 update steps a second for 1.5 s; a frame is drawn at every other step (10 a second).
    for (int i = 0; i <= 30; ++i) {
        changed.push_back(stats.step(i * 0.05));
        if (i % 2) continue;
        b.renderer().clear({0, 0, 255, 255});
        stats.noteDrawn(7, 256 * 128 * 1.5, b.framePixels());
        stats.draw(b.renderer(), b.framePixels());
        b.present();
    }
    EXPECT_NEAR(stats.fps(), 10, 0.01);
    EXPECT_EQ(stats.calls(), 7u);
    EXPECT_EQ(stats.areaPercent(), 150u);
    // The figure changed once (0 -> 10, when the first half second closed at step 10), then held.
    for (size_t i = 0; i < changed.size(); ++i)
        EXPECT_EQ(changed[i], i == 10) << "step " << i;
    int marked = 0;
    for (int y = 80; y < 128; ++y)
        for (int x = 0; x < 52; ++x)
            marked += b.readPixel(x, y) != Color4B{0, 0, 255, 255};
    EXPECT_GT(marked, 300);
    EXPECT_EQ(b.readPixel(200, 20), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(b.readPixel(100, 120), (Color4B{0, 0, 255, 255}));
}
