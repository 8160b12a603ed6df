// Drawing only what changed: the rectangles found between two frames' draws, and a picture drawn
// that way that is the very picture a whole frame draws, at the design's own size and scaled.
#include "MediaFixture.h"

#include <engine/ChangedArea.h>
#include <engine/Sprite.h>
#include <engine/Widgets.h>

using namespace engine;
using namespace media_test;

namespace {

// Tests that redrawing only the changed rectangles gives the same picture as redrawing everything.
// The first half compares hand-made draw lists: drawsOf records squares, ChangedArea compares the
// lists before and after, and around gives the rectangle expected for each square. JudgingRenderer
// stands in for a real renderer and decides which draws may be cut. The second half changes real
// scenes, draws a partial frame, forces a whole one with RedrawMark::raiseWhole and compares the
// bytes.
class PlainTexture : public Texture {
public:
    PlainTexture() : Texture(64, 64) {}
};

// Every texture has the same size, so two of them differ in identity alone.
RefPtr<Texture> plainTexture() { return adopt<Texture>(new PlainTexture()); }

// Draws nothing; says a copy is exact unless it is wider than `exactUpTo` pixels.
class JudgingRenderer : public Renderer {
public:
    float exactUpTo = 1e9f;
    void clear(Color4B) override {}
    void drawTexture(const Texture&, const Rect&, bool, Size, const Affine&, Color3B, uint8_t) override {}
    void fillRect(Size, const Affine&, Color4B) override {}
    unsigned drawCalls() const override { return 0; }
    // Looks at the width before the transform; drawsOf only moves its squares, so that equals
    // their width in pixels.
    bool clipsExactly(const DrawItem& item) const override { return item.local.width <= exactUpTo; }
};

// Position and side are in frame pixels. Only the side and the alpha have defaults, so a case
// names them just where they matter.
struct Square {
    const Texture* texture;
    float x, y, side = 10;
    uint8_t alpha = 255;
};

std::vector<DrawItem> drawsOf(std::initializer_list<Square> squares) {
    DrawList list;
    // The 200x100 frame here must match the one that around cuts to.
    list.begin({200, 100});
    for (const Square& s : squares)
        list.drawTexture(*s.texture, Rect(0, 0, 10, 10), false, {s.side, s.side},
                         Affine::translation(s.x, s.y), {}, s.alpha);
    // Returned by value, as the list itself ends with this function.
    return list.items();
}

PixelRect around(float x, float y, float side = 10) {
    // The draw's pixels and a pixel's margin on each side, within the frame.
    return intersection({int(x) - 1, int(y) - 1, int(side) + 2, int(side) + 2}, {0, 0, 200, 100});
}

} // namespace

namespace engine {
// Lives in engine because googletest finds PrintTo through the argument's namespace; a failure
// then reads like 12x11+49+0.
void PrintTo(const PixelRect& r, std::ostream* os) { *os << r.w << "x" << r.h << "+" << r.x << "+" << r.y; }
} // namespace engine

TEST(ChangedArea, CoversTheDrawsThatCameWentOrChangedAndNothingElse) {
    const RefPtr<Texture> a = plainTexture(), b = plainTexture();
    JudgingRenderer judge;
    // Four squares far enough apart that their margins never meet, so each change can be told from
    // its neighbours.
    const auto base = drawsOf({{a.get(), 0, 0}, {b.get(), 50, 0}, {a.get(), 100, 50}, {b.get(), 150, 50}});
    struct Case {
        const char* what;
        std::vector<DrawItem> now;
        std::vector<PixelRect> expected;
    };
    // Draws are matched up across the two lists, not compared place by place: one added or removed
    // in the middle must not mark all that follow. For the moved square, 12x12 at (99, 49) and at
    // (109, 49) overlap and become 22x12 at (99, 49). Swapping two squares costs only one of them.
    const Case cases[] = {
        {"the same draws", base, {}},
        {"one moved",
         drawsOf({{a.get(), 0, 0}, {b.get(), 50, 0}, {a.get(), 110, 50}, {b.get(), 150, 50}}),
         {unionOf(around(100, 50), around(110, 50))}},
        {"one more in the middle",
         drawsOf(
             {{a.get(), 0, 0}, {b.get(), 50, 0}, {b.get(), 80, 80}, {a.get(), 100, 50}, {b.get(), 150, 50}}),
         {around(80, 80)}},
        {"one gone from the middle",
         drawsOf({{a.get(), 0, 0}, {a.get(), 100, 50}, {b.get(), 150, 50}}),
         {around(50, 0)}},
        {"the first gone",
         drawsOf({{b.get(), 50, 0}, {a.get(), 100, 50}, {b.get(), 150, 50}}),
         {around(0, 0)}},
        {"one more at the end",
         drawsOf(
             {{a.get(), 0, 0}, {b.get(), 50, 0}, {a.get(), 100, 50}, {b.get(), 150, 50}, {a.get(), 0, 80}}),
         {around(0, 80)}},
        {"another picture in the same place",
         drawsOf({{a.get(), 0, 0}, {a.get(), 50, 0}, {a.get(), 100, 50}, {b.get(), 150, 50}}),
         {around(50, 0)}},
        {"fainter",
         drawsOf({{a.get(), 0, 0}, {b.get(), 50, 0}, {a.get(), 100, 50, 10, 128}, {b.get(), 150, 50}}),
         {around(100, 50)}},
        // Two that meet merge; the order of two that do not meet still counts.
        {"two neighbours moved",
         drawsOf({{a.get(), 4, 0}, {b.get(), 54, 0}, {a.get(), 100, 50}, {b.get(), 150, 50}}),
         {unionOf(around(0, 0), around(4, 0)), unionOf(around(50, 0), around(54, 0))}},
        {"two swapped in order",
         drawsOf({{b.get(), 50, 0}, {a.get(), 0, 0}, {a.get(), 100, 50}, {b.get(), 150, 50}}),
         {around(0, 0)}},
    };
    // Shared by all cases, so each compare must start afresh; a rectangle left from the case
    // before would show up as an extra one.
    ChangedArea changed;
    for (const Case& c : cases) {
        changed.compare(base, c.now, judge);
        std::vector<PixelRect> got = changed.rects();
        // The order of the rectangles is not part of the promise, so both lists are sorted by x
        // and then y before they are compared.
        auto order = [](const PixelRect& p, const PixelRect& q) {
            return std::tie(p.x, p.y) < std::tie(q.x, q.y);
        };
        std::vector<PixelRect> want = c.expected;
        std::sort(got.begin(), got.end(), order);
        std::sort(want.begin(), want.end(), order);
        EXPECT_EQ(got, want) << c.what;
    }
}

// Changes scattered all over the frame, none meeting another: the rectangles stay within the cap,
// merged where that costs least, and together still cover every change.
TEST(ChangedArea, ManyScatteredChangesGiveAtMostTheCapOfRectangles) {
    const RefPtr<Texture> a = plainTexture();
    JudgingRenderer judge;
    DrawList before, now;
    before.begin({200, 100});
    now.begin({200, 100});
    std::vector<PixelRect> changes;
    // Five rows of thirteen squares make 65 changes. Each is 6x6 with its margin, leaving gaps of
    // 10 pixels across and 14 down.
    for (float y = 2; y < 100; y += 20)
        for (float x = 2; x < 200; x += 16) {
            before.drawTexture(*a, Rect(0, 0, 10, 10), false, {4, 4}, Affine::translation(x, y), {}, 255);
            // Same place and texture, half the alpha: every square counts as changed, and none has
            // moved.
            now.drawTexture(*a, Rect(0, 0, 10, 10), false, {4, 4}, Affine::translation(x, y), {}, 128);
            changes.push_back(around(x, y, 4));
        }
    // Guards the test itself: with a larger cap there would be little merging left to check.
    ASSERT_GT(changes.size(), 4 * ChangedArea::kMaxRects);
    ChangedArea changed;
    changed.compare(before.items(), now.items(), judge);
    EXPECT_LE(changed.rects().size(), ChangedArea::kMaxRects);
    EXPECT_GE(changed.rects().size(), 2u) << "merged no further than the cap needs";
    for (const PixelRect& change : changes) {
        bool covered = false;
        // A change counts as covered only when it lies wholly in one rectangle, not when two share
        // it.
        for (const PixelRect& r : changed.rects())
            covered = covered || intersection(r, change) == change;
        EXPECT_TRUE(covered) << change.x << "," << change.y;
    }
}

TEST(ChangedArea, ATextureMadeWhereAFreedOneLivedIsAnotherPicture) {
    JudgingRenderer judge;
    RefPtr<Texture> first = plainTexture();
    const auto before = drawsOf({{first.get(), 0, 0}});
    // Must come before the second texture is made, so that its memory can be handed out again.
    first = nullptr;
    const RefPtr<Texture> second = plainTexture(); // often at the same address
    ChangedArea changed;
    // The two lists agree in all but the texture, so comparing addresses alone could report no
    // change at all.
    changed.compare(before, drawsOf({{second.get(), 0, 0}}), judge);
    EXPECT_EQ(changed.rects(), std::vector<PixelRect>{around(0, 0)});
}

TEST(ChangedArea, TakesADrawThatIsNotExactWhenCutInWholeInEveryRectangleItMeets) {
    const RefPtr<Texture> a = plainTexture();
    JudgingRenderer judge;
    judge.exactUpTo = 40; // the 100-pixel square below is not exact
    // The small square at (10, 10) lies on the large one; the one at (150, 50) touches neither and
    // must stay out of the result.
    const auto before = drawsOf({{a.get(), 0, 0, 100}, {a.get(), 150, 50}, {a.get(), 10, 10}});
    const auto now = drawsOf({{a.get(), 0, 0, 100}, {a.get(), 150, 50}, {a.get(), 12, 10}});
    ChangedArea changed;
    changed.compare(before, now, judge);
    // The change itself is 14x12 pixels. It meets the large square, which may not be cut, so the
    // rectangle grows to all of that square within the frame, 101x100.
    EXPECT_EQ(changed.rects(), std::vector<PixelRect>{around(0, 0, 100)});
    // Exact, the same change costs only the small square's pixels.
    judge.exactUpTo = 1e9f;
    changed.compare(before, now, judge);
    EXPECT_EQ(changed.rects(), std::vector<PixelRect>{unionOf(around(10, 10), around(12, 10))});
}

namespace {

// Patterned pictures (a sampling error shows), turned, scaled, mirrored, faint and tinted, over a
// patterned background; the frame is the design's size or a scaled one.
class ChangedPicture : public MediaTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        auto pattern = [](int seed) {
            // Takes the seed by value, since the returned function outlives the call that made it.
            // Every seventh column is translucent, so blending is tested too.
            return [seed](int x, int y) {
                return Color4B{uint8_t(x * 37 + seed), uint8_t(y * 53 + seed * 7), uint8_t((x ^ y) * 11),
                               uint8_t(x % 7 == 0 ? 90 : 255)};
            };
        };
        // Opaque and as large as the design, so every partial frame has a background to restore.
        writeImage("ground.tga", 200, 100, [](int x, int y) {
            return Color4B{uint8_t(x * 3), uint8_t(y * 5), uint8_t((x + y) * 7), 255};
        });
        writeImage("a.tga", 24, 18, pattern(1));
        writeImage("b.tga", 16, 30, pattern(2));
        writeSolid("bar.tga", 100, 8, {200, 60, 30, 255});
        // Has to happen before start, where the backend is created.
        unsetenv("SDL_RENDER_DRIVER"); // the software renderer, which keeps its picture
        app.design = {200, 100};
        start(BackendKind::Headless, GetParam());
        ground = add("ground.tga", {100, 50});
        turned = add("a.tga", {60, 40});
        turned->setRotation(30);
        quarter = add("b.tga", {140, 60});
        quarter->setRotation(90);
        scaled = add("a.tga", {100, 70});
        scaled->setScale(1.5f);
        mirrored = add("b.tga", {30, 70});
        mirrored->setScaleX(-1);
        faint = add("a.tga", {170, 30});
        faint->setOpacity(120);
        faint->setColor({255, 128, 60});
        bar = ProgressBar::create("bar.tga");
        bar->setPosition(100, 10);
        scene->addChild(bar);
        // Draws the picture that the first change is compared with.
        stage().frame();
    }
    RefPtr<Sprite> add(const char* file, Vec2 at) {
        RefPtr<Sprite> s = Sprite::createFromFile(file);
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }
    RefPtr<Sprite> ground, turned, quarter, scaled, mirrored, faint;
    RefPtr<ProgressBar> bar;
};

} // namespace

TEST_P(ChangedPicture, DrawnWhereItChangedIsThePictureOfAWholeFrame) {
    // The changes add up: each starts from the scene the last one left, and "one comes back on
    // top" needs "one goes" before it. The last one puts a 24-pixel picture at x = 198, so it
    // reaches 10 units past the edge.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a plain picture moves over others", [&] { mirrored->setPosition(45, 62); }},
        {"a turned one moves", [&] { turned->setPosition(75, 45); }},
        {"a turned one turns", [&] { turned->setRotation(47); }},
        {"the quarter-turned one moves", [&] { quarter->setPosition(131, 57); }},
        {"a scaled one moves", [&] { scaled->setPosition(93, 66); }},
        {"a scaled one grows", [&] { scaled->setScale(1.8f); }},
        {"a faint one fades further", [&] { faint->setOpacity(60); }},
        {"one goes", [&] { mirrored->setVisible(false); }},
        {"one comes back on top",
         [&] {
             mirrored->setVisible(true);
             mirrored->setLocalZOrder(5);
         }},
        {"the bar shrinks", [&] { bar->setPercent(63); }},
        {"one moves half off the frame", [&] { faint->setPosition(198, 30); }},
    };
    // Measured for each frame size instead of assumed, since overlapping pictures and the copy of
    // a scaled canvas count in it.
    const double wholeArea = [&] {
        RedrawMark::raiseWhole();
        stage().frame();
        return stage().lastDrawnArea();
    }();
    int partial = 0;
    for (const auto& [what, change] : changes) {
        change();
        const uint64_t drawn = stage().drawnFrameCount();
        stage().frame();
        // Changing a property must be enough to ask for a frame; nothing else here requests one.
        EXPECT_EQ(stage().drawnFrameCount(), drawn + 1) << what;
        // At least half a frame's pixels fewer than a whole frame.
        if (stage().lastDrawnArea() < wholeArea - 0.5) ++partial;
        const std::vector<uint8_t> changedOnly = picture();
        // Draws the same scene again from nothing, which gives the reference picture and a clean
        // start for the next change.
        RedrawMark::raiseWhole();
        stage().frame();
        EXPECT_TRUE(changedOnly == picture()) << what;
    }
    // Each change draws a small part of the frame (scaled, of the canvas, which is then copied whole).
    EXPECT_EQ(partial, int(std::size(changes)));
}

// The design's own size, an even 1.5 times, and 263x131, where the factors 1.315 and 1.31 put
// edges between pixels.
INSTANTIATE_TEST_SUITE_P(Frames, ChangedPicture,
                         ::testing::Values(Size(200, 100), Size(300, 150), Size(263, 131)),
                         [](const auto& param) {
                             // Test names may not contain a dot, so the float sizes are turned
                             // into ints first.
                             return std::to_string(int(param.param.width)) + "x" +
                                    std::to_string(int(param.param.height));
                         });

// A window of another size scales its frames too: there the canvas is scaled to the window.
TEST_F(MediaTest, AScaledWindowDrawnWhereItChangedShowsThePictureOfAWholeFrame) {
    writeImage("ground.tga", 200, 100, [](int x, int y) {
        return Color4B{uint8_t(x * 5), uint8_t(y * 3), uint8_t((x ^ y) * 9), 255};
    });
    writeImage("a.tga", 24, 18, [](int x, int y) {
        return Color4B{uint8_t(x * 40), 90, uint8_t(y * 60), 255};
    });
    unsetenv("SDL_RENDER_DRIVER");
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    START_WINDOW_OR_SKIP((engine::Size{200, 100}));
    Backend& b = stage().backend();
    for (const char* file : {"ground.tga", "a.tga"}) {
        RefPtr<Sprite> s = Sprite::createFromFile(file);
        s->setPosition(100, 50);
        scene->addChild(s);
    }
    // The file loop adds a.tga last, so the last child is the small picture and not the ground.
    RefPtr<Node> moving = scene->children().back();
    // Stretches the frame by 1.665 across and 1.71 down, so no edge falls neatly on a pixel.
    b.setWindowSize({333, 171});
    auto picture = [&] {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string error;
        EXPECT_TRUE(b.readFrame(rgba, w, h, error)) << error;
        return rgba;
    };
    // Lets the redraw caused by the new size pass before any area is measured.
    for (int i = 0; i < 3; ++i)
        stage().frame();
    // From 70 to 71.5 the old and new places overlap and the picture sits at half a unit; at 130
    // they are far apart.
    for (float x : {70.0f, 71.5f, 130.0f}) {
        moving->setPosition(x, 40);
        stage().frame();
        // A whole redraw would add the ground's full frame to the copy and reach at least 2.
        EXPECT_LT(stage().lastDrawnArea(), 1.5) << "at " << x; // the canvas's copy and a little
        const std::vector<uint8_t> changedOnly = picture();
        RedrawMark::raiseWhole();
        stage().frame();
        EXPECT_TRUE(changedOnly == picture()) << "at " << x;
    }
}
