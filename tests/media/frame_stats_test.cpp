// The frame statistics display counts frames per second and draws in the bottom-left corner only.
#include "MediaFixture.h"

#include <engine/FrameStats.h>

using namespace engine;
using namespace media_test;

TEST_F(MediaTest, FrameStatsCountFramesAndDrawInTheCorner) {
    start(BackendKind::Headless, {256, 128});
    Backend& b = stage().backend();
    FrameStats stats;
    for (int i = 0; i <= 10; ++i) {
        b.beginFrame({0, 0, 255, 255});
        stats.draw(b.renderer(), b.framePixels(), i * 0.05); // 20 frames a second
        b.present();
    }
    EXPECT_NEAR(stats.fps(), 20, 0.01);
    int marked = 0;
    for (int y = 90; y < 128; ++y)
        for (int x = 0; x < 52; ++x)
            marked += b.readPixel(x, y) != Color4B{0, 0, 255, 255};
    EXPECT_GT(marked, 200);
    EXPECT_EQ(b.readPixel(200, 20), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(b.readPixel(100, 120), (Color4B{0, 0, 255, 255}));
}
