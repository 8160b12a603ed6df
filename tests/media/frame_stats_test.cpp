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
    // Cells of 3 pixels at the least (a 128-pixel frame would give 1): three lines of 7 cells at the
    // bottom, a label of up to 5 letters of 4 cells each, the figures from the 24th cell.
    const Color4B blue{0, 0, 255, 255};
    int marked = 0, labelled = 0;
    for (int y = 128 - 3 * 21 - 3; y < 128; ++y)
        for (int x = 0; x < 147; ++x) {
            const Color4B c = b.readPixel(x, y);
            marked += c != blue;
            labelled += x < 3 * 20 && c.r > 150; // green, yellow and light blue letters on the dark panel
        }
    EXPECT_GT(marked, 147 * 66 * 9 / 10);
    EXPECT_GT(labelled, 3 * 9 * 10) << "each line's label";
    EXPECT_EQ(b.readPixel(200, 120), blue);
    EXPECT_EQ(b.readPixel(100, 40), blue);
}

// Drawn into a window twice the frame's size, the cells are half as many frame pixels: what is seen
// is the same size.
TEST(FrameStatsPanel, IsSizedForTheWindowItIsSeenIn) {
    FrameStats stats;
    const PixelRect one = stats.panel({1365, 768}, 1);
    const PixelRect two = stats.panel({1365, 768}, 2);
    EXPECT_EQ(one.w, 49 * 4);      // 768 / 200, rounded, is 4
    EXPECT_NEAR(two.w, 49 * 4, 2); // 1536 / 200 rounds to 8 shown pixels, 4 frame pixels
    const PixelRect small = stats.panel({1365, 768}, 0.25f);
    EXPECT_EQ(small.w, 49 * 12) << "never less than 3 shown pixels a cell: 12 frame pixels at a quarter";
    EXPECT_EQ(small.y + small.h, 768);
}
