// Frames taller than wide show the board turned a quarter, read back from real headless frames:
// cell (1, 1) at the top left and (14, 8) at the bottom right, a tile drawn at every corner of
// the interior, the picture filling the frame with nothing cut, and tiles and buttons big enough
// to tap. VORREL_SHOT_DIR keeps the PNG files.
#include "ScreenFixture.h"

#include "screen/BoardView.h"

#include <engine/Stage.h>
#include <engine/View.h>
#include <engine/Widgets.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace screentest {
namespace {

bool black(engine::Color4B c) { return c.r < 8 && c.g < 8 && c.b < 8; }
bool same(engine::Color4B a, engine::Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

struct UprightCase {
    engine::Size frame;
    float smallestTarget; // frame pixels a tile and a button are at least wide
};

class UprightFrameTest : public ScreenTest, public ::testing::WithParamInterface<UprightCase> {
protected:
    engine::Rect frameBox(const engine::Node& n) {
        const engine::Size s = n.contentSize();
        const engine::Rect design = n.nodeToWorld().applyToRect({0, 0, s.width, s.height});
        const engine::View& view = *drive().stage().view();
        const engine::Vec2 a = view.designToFrame({design.minX(), design.maxY()});
        const engine::Vec2 b = view.designToFrame({design.maxX(), design.minY()});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    engine::Color4B pixelAt(engine::Vec2 framePx) {
        return drive().stage().backend().readPixel(static_cast<int>(framePx.x), static_cast<int>(framePx.y));
    }
    engine::Vec2 cellPx(int col, int row) {
        MainGameScreen& s = screen();
        return drive().stage().view()->designToFrame(
            s.getRootNode()->nodeToWorld().apply(s.convertPosInBoardToWord(cellAt(col, row))));
    }
};

// Every button of the layout, shown or not: the popups' too.
void forEachButton(engine::Node* node, const std::function<void(engine::Button&)>& f) {
    if (auto* b = dynamic_cast<engine::Button*>(node)) f(*b);
    for (const engine::RefPtr<engine::Node>& child : node->children())
        forEachButton(child.get(), f);
}

TEST_P(UprightFrameTest, ShowsTheBoardTurnedAQuarterWholeAndBigEnoughToTap) {
    const UprightCase c = GetParam();
    const engine::Size frame = c.frame;
    const int w = int(frame.width), h = int(frame.height);
    StartOptions options;
    options.backend = engine::BackendKind::Headless;
    options.frame = frame;
    start(options);
    startPlaying();
    drive().step(2);
    if (const char* dir = std::getenv("VORREL_SHOT_DIR")) {
        std::string error;
        const std::string name = "upright_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(drive().stage().backend().saveScreenshot(std::string(dir) + "/" + name, error)) << error;
    }
    MainGameScreen& s = screen();
    EXPECT_TRUE(BoardView::of(s.getRootNode()).upright());

    // Columns run down the screen and rows to the right (frame pixels have y down).
    EXPECT_LT(cellPx(1, 1).y, cellPx(14, 1).y);
    EXPECT_NEAR(cellPx(1, 1).x, cellPx(14, 1).x, 0.5f);
    EXPECT_LT(cellPx(1, 1).x, cellPx(1, 8).x);
    EXPECT_NEAR(cellPx(1, 1).y, cellPx(1, 8).y, 0.5f);

    // A tile at each corner of the interior, the tray where the ring is; the ring's outer cells
    // (where lines run) lie inside the frame.
    const engine::Color4B tray = pixelAt(cellPx(0, 4));
    for (const auto& [col, row] : {std::pair{1, 1}, {14, 1}, {1, 8}, {14, 8}, {7, 4}}) {
        SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
        EXPECT_FALSE(same(pixelAt(cellPx(col, row)), tray)) << "no tile drawn";
    }
    for (const auto& [col, row] : {std::pair{0, 0}, {15, 0}, {0, 9}, {15, 9}}) {
        const engine::Vec2 p = cellPx(col, row);
        EXPECT_TRUE(p.x >= 0 && p.x < frame.width && p.y >= 0 && p.y < frame.height) << col << "," << row;
    }

    // Nothing cut: the HUD and the menu lie inside the frame, above the board.
    const float boardTop = std::min(cellPx(0, 0).y, cellPx(0, 9).y);
    for (const char* name :
         {"New", "Pause", "Top", "Rate", "SoundOn", "Exit", "Timer", "Levels", "Score", "Move"}) {
        const engine::Rect r = frameBox(*node(name));
        EXPECT_TRUE(r.minX() >= 0 && r.maxX() <= frame.width && r.minY() >= 0) << name;
        EXPECT_LT(r.maxY(), boardTop) << name << " reaches into the board";
    }
    // The picture fills the frame: no bars at any edge.
    for (const auto& [x, y] :
         {std::pair{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}, {w / 2, 1}, {w / 2, h - 2}})
        EXPECT_FALSE(black(drive().stage().backend().readPixel(x, y))) << x << "," << y;

    // Big enough for a finger: the tile's width, and every button's smaller side.
    const Tuvo* tile = s.getListTuvo().front().get();
    EXPECT_GE(frameBox(*tile).size.width, c.smallestTarget);
    forEachButton(s.getRootNode(), [&](engine::Button& b) {
        const engine::Rect r = frameBox(b);
        EXPECT_GE(std::min(r.size.width, r.size.height), c.smallestTarget) << b.name();
    });
}

// 390 x 844 is a phone held upright; 360 x 640 is too short for 16 rows and a HUD of 40-pixel
// targets (16 x 40 alone is 640), so it gets less.
INSTANTIATE_TEST_SUITE_P(Frames, UprightFrameTest,
                         ::testing::Values(UprightCase{{390, 844}, 40}, UprightCase{{600, 1000}, 40},
                                           UprightCase{{820, 1180}, 40}, UprightCase{{360, 640}, 33}),
                         [](const auto& tested) {
                             return std::to_string(int(tested.param.frame.width)) + "x" +
                                    std::to_string(int(tested.param.frame.height));
                         });

} // namespace
} // namespace screentest
