// The pixel budget: no picture the engine makes grows with the frame's shape, only with its area.
#include "MediaFixture.h"

#include <engine/PixelBudget.h>
#include <engine/Sprite.h>

#include <cmath>

using namespace engine;
using namespace media_test;

TEST(PixelBudget, FitsAShapeIntoTheBudgetKeepingItAndNoSmallerThanNeeded) {
    const Size shapes[] = {{7680, 4320}, {20000, 10}, {100000, 100000}, {16385, 1}, {5000, 5000}};
    for (const Size wanted : shapes) {
        SCOPED_TRACE(std::to_string(int(wanted.width)) + "x" + std::to_string(int(wanted.height)));
        const Size fit = fitPixelBudget(wanted);
        EXPECT_TRUE(withinPixelBudget(fit.width, fit.height));
        // Its shape, to the pixel.
        EXPECT_NEAR(fit.height, wanted.height * fit.width / wanted.width, 1.0);
        EXPECT_NEAR(fit.width, wanted.width * fit.height / wanted.height, 1.0 + wanted.width / wanted.height);
        // The largest: bounded by the side, or all but filling the area.
        EXPECT_TRUE(std::max(fit.width, fit.height) == kMaxPictureSide ||
                    double(fit.width) * fit.height > 0.99 * kMaxPicturePixels);
    }
    EXPECT_EQ(fitPixelBudget({1920, 1}), Size(1920, 1));
    EXPECT_EQ(fitPixelBudget({3840, 2160}), Size(3840, 2160));
}

TEST_F(MediaTest, NoCanvasOrFrameIsMadePastTheBudget) {
    start();
    Backend& b = stage().backend();
    EXPECT_FALSE(b.beginCanvas({4097, 4096}));
    EXPECT_FALSE(b.beginCanvas({16385, 2}));
    EXPECT_TRUE(b.beginCanvas({16384, 1024}));
    b.drawCanvas({});
    // A display larger than the budget gets a frame of its shape within it, shown scaled.
    b.setFrameSize({8192, 4096});
    const Size frame = b.framePixels();
    EXPECT_TRUE(withinPixelBudget(frame.width, frame.height));
    EXPECT_NEAR(frame.width / frame.height, 2.0, 0.01);
}

// A frame one pixel high, its design 768 high: at the design's scale a picture of it would be
// 49152 x 768 pixels; the frame is drawn into at its own pixels, and still shows the scene.
TEST_F(MediaTest, AThinFrameOfATallDesignIsDrawnStraightIntoTheFrame) {
    writeSolid("red.tga", 1365, 768, {220, 30, 40, 255});
    app.design = {1365, 768};
    app.policy = FitPolicy::FixedHeight;
    start(BackendKind::Headless, {64, 1});
    RefPtr<Sprite> s = Sprite::createFromFile("red.tga");
    s->setAnchor({0, 0});
    s->setScaleX(40); // across the whole visible width, 49152 design units
    scene->addChild(s);
    for (int i = 0; i < 2; ++i) {
        stage().frame();
        const Color4B p = stage().backend().readPixel(10, 0);
        EXPECT_EQ(p.r, 220);
        EXPECT_EQ(p.g, 30);
    }
}

// A picture drawn a hundred times larger than the frame is cut to what the frame shows before SDL
// scales it (its software renderer would first scale the whole into a picture of the drawn size):
// the frame shows the same part of it as drawn whole would.
TEST_F(MediaTest, APictureDrawnFarLargerThanTheFrameShowsTheRightPart) {
    // 20 x 10: ten red columns, then ten blue; drawn at 2000 x 1000 around the frame's centre.
    writeImage("halves.tga", 20, 10, [](int x, int) {
        return x < 10 ? Color4B{230, 20, 20, 255} : Color4B{20, 20, 230, 255};
    });
    start(BackendKind::Headless, {200, 100});
    RefPtr<Sprite> s = Sprite::createFromFile("halves.tga");
    s->setPosition(100, 50);
    s->setScale(100);
    scene->addChild(s);
    stage().frame();
    // Source column 9 (red) is centred at x = 50, column 10 (blue) at x = 150: between them the
    // two are mixed, half and half at the frame's centre.
    const Color4B left = stage().backend().readPixel(20, 50), right = stage().backend().readPixel(180, 50);
    const Color4B middle = stage().backend().readPixel(100, 50);
    EXPECT_EQ(left.r, 230);
    EXPECT_EQ(left.b, 20);
    EXPECT_EQ(right.r, 20);
    EXPECT_EQ(right.b, 230);
    EXPECT_NEAR(middle.r, 125, 8);
    EXPECT_NEAR(middle.b, 125, 8);
}
