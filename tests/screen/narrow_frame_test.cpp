// Frames narrower than 4:3 but not taller than wide (a 5:4 monitor) show the whole 4:3 layout, scaled to
// the frame's width with black bars above and below: both board edges and the whole menu row are
// drawn, read back from a real headless frame. VORREL_SHOT_DIR keeps the PNG files.
#include "ScreenFixture.h"

#include <engine/Stage.h>
#include <engine/View.h>

#include <cstdlib>

namespace screentest {
namespace {

// Runs one test over two frame sizes to check how the 1024 x 768 layout is fitted to a narrow
// window. The test starts a headless game, compares the view's picture rectangle with bars worked
// out by hand, then reads back pixels at board cells and frame edges. Positions start in design
// units and go through designToFrame() before a pixel is read, so the mapping and the drawing are
// tested together.
bool black(engine::Color4B c) { return c.r < 8 && c.g < 8 && c.b < 8; }
bool same(engine::Color4B a, engine::Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class NarrowFrameTest : public ScreenTest, public ::testing::WithParamInterface<engine::Size> {
protected:
    engine::Color4B pixelAt(engine::Vec2 design) {
        const engine::Vec2 px = drive().stage().view()->designToFrame(design);
        return drive().stage().backend().readPixel(static_cast<int>(px.x), static_cast<int>(px.y));
    }
};

TEST_P(NarrowFrameTest, ShowsTheWholeBoardWithBarsAboveAndBelow) {
    const engine::Size frame = GetParam();
    StartOptions options;
    options.backend = engine::BackendKind::Headless;
    options.frame = frame;
    start(options);
    startPlaying();
    drive().step(2);
    const std::string name =
        "narrow_" + std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height));
    if (const char* dir = std::getenv("VORREL_SHOT_DIR")) {
        std::string error;
        EXPECT_TRUE(drive().stage().backend().saveScreenshot(std::string(dir) + "/" + name + ".png", error))
            << error;
    }

    engine::View& view = *drive().stage().view();
    EXPECT_EQ(view.visibleSize(), engine::Size(1024, 768));
    const float scale = frame.width / 1024;
    // For 1280 x 1024 the scale is 1.25, the picture 960 high and each bar 32; for 1000 x 1000 the
    // picture is 750 high and each bar 125.
    const float bar = (frame.height - 768 * scale) / 2;
    EXPECT_FLOAT_EQ(view.picture().minY(), bar);
    EXPECT_FLOAT_EQ(view.picture().size.width, frame.width);

    MainGameScreen& s = screen();
    auto cell = [&](int col, int row) {
        return s.getRootNode()->nodeToWorld().apply(s.convertPosInBoardToWord(cellAt(col, row)));
    };
    for (int row : {1, 4, 8}) {
        SCOPED_TRACE(row);
        // Tiles fill columns 1 to 14, so column 0 of the same row gives the bare background to
        // compare with.
        const engine::Color4B tray = pixelAt(cell(0, row));
        for (int col : {1, 14}) {
            const engine::Vec2 px = view.designToFrame(cell(col, row));
            EXPECT_GE(px.x, 0);
            EXPECT_LT(px.x, frame.width);
            EXPECT_FALSE(same(pixelAt(cell(col, row)), tray)) << "no tile drawn in column " << col;
        }
    }
    // The menu row's last button lies inside the frame.
    const engine::Node* exitButton = node("Exit");
    // The box starts in the button's own space, so nodeToWorld() brings in the position and scale
    // of its parents.
    const engine::Rect box = exitButton->nodeToWorld().applyToRect(
        {0, 0, exitButton->contentSize().width, exitButton->contentSize().height});
    EXPECT_LE(view.designToFrame({box.maxX(), box.midY()}).x, frame.width);

    {
        engine::Backend& b = drive().stage().backend();
        const int w = int(frame.width), h = int(frame.height);
        EXPECT_TRUE(black(b.readPixel(w / 2, 1))) << "a bar above";
        EXPECT_TRUE(black(b.readPixel(w / 2, h - 2))) << "a bar below";
        EXPECT_FALSE(black(b.readPixel(1, h / 2))) << "the picture reaches the left edge";
        EXPECT_FALSE(black(b.readPixel(w - 2, h / 2))) << "and the right one";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, NarrowFrameTest,
                         ::testing::Values(engine::Size{1280, 1024}, engine::Size{1000, 1000}),
                         [](const auto& tested) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence whole numbers: "1280x1024".
                             return std::to_string(int(tested.param.width)) + "x" +
                                    std::to_string(int(tested.param.height));
                         });

} // namespace
} // namespace screentest
