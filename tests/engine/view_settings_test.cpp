// Design resolution policies and resource lookup (the stored settings file: tests/storage).
#include <engine/Files.h>
#include <engine/FrameFit.h>
#include <engine/View.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {
// A folder of its own for one test, removed with everything in it when the object goes out of
// scope.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string p = (fs::temp_directory_path() / "vorrel-core-XXXXXX").string();
        // mkdtemp replaces the X's inside p's own buffer and returns a pointer to it, so p has to
        // be writable and still alive while path copies the name.
        path = ::mkdtemp(p.data());
    }
    ~TempDir() { fs::remove_all(path); }
    void write(const std::string& name, const std::string& text) const {
        // Names may contain folders, such as CSD/Only.csb, so the parent is created first. The
        // temporary stream closes at the end of its statement, which puts the text on disk before
        // a test reads it.
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name) << text;
    }
};
} // namespace

TEST(View, ExactFitScalesEachAxis) {
    auto v = View::create("t", {2048, 1536});
    v->setDesignResolution(1024, 768, FitPolicy::ExactFit);
    EXPECT_EQ(v->visibleSize(), Size(1024, 768));
    EXPECT_FLOAT_EQ(v->scaleX(), 2);
    EXPECT_FLOAT_EQ(v->scaleY(), 2);
    // The new frame must be applied under the policy set earlier: 1024 / 1024 gives 1 across and
    // 1536 / 768 gives 2 up, so the two axes now differ.
    v->setFrameSize({1024, 1536}); // stretched
    EXPECT_FLOAT_EQ(v->scaleX(), 1);
    EXPECT_FLOAT_EQ(v->scaleY(), 2);
    // Frame y runs down from the top while design y runs up, hence (1536 - 1536) / 2 = 0. The
    // other way, design (512, 768) lands at x 512 * 1 and y 1536 - 768 * 2 = 0.
    const Vec2 d = v->frameToDesign({0, 1536});
    EXPECT_FLOAT_EQ(d.x, 0);
    EXPECT_FLOAT_EQ(d.y, 0) << "bottom-left pixel is the design origin";
    const Vec2 px = v->designToFrame({512, 768});
    EXPECT_FLOAT_EQ(px.x, 512);
    EXPECT_FLOAT_EQ(px.y, 0);
}

// The width passed to setDesignResolution has no effect on the result; it follows from the frame
// as 768 * width / height and is made whole. For 1281x1024 that is 960.75, which becomes 961.
TEST(View, FixedHeightWidensTheDesignToTheFrameShape) {
    struct Case {
        Size frame;
        float width;
    } cases[] = {{{2048, 1024}, 1536}, {{1536, 768}, 1536}, {{1000, 800}, 960}, {{1281, 1024}, 961}};
    for (const Case& c : cases) {
        auto v = View::create("t", c.frame);
        v->setDesignResolution(1365, 768, FitPolicy::FixedHeight);
        EXPECT_EQ(v->visibleSize(), Size(c.width, 768)) << c.frame.width << "x" << c.frame.height;
        // The scale must not be worked out again from the whole-number width: 1281 / 961 is about
        // 1.3330, while 1024 / 768 is 1.3333, and the axes would no longer match.
        EXPECT_FLOAT_EQ(v->scaleX(), v->scaleY());
    }
}

// The height is rounded up to a whole number: 768 * 844 / 390 is 1662.03 and gives 1663, so the
// design still reaches the frame's edge.
TEST(View, FixedWidthGrowsTheDesignToTheFrameShape) {
    struct Case {
        Size frame;
        float height;
    } cases[] = {{{390, 844}, 1663}, {{768, 1520}, 1520}, {{384, 1000}, 2000}, {{767, 1519}, 1521}};
    for (const Case& c : cases) {
        auto v = View::create("t", c.frame);
        v->setDesignResolution(768, 1520, FitPolicy::FixedWidth);
        EXPECT_EQ(v->visibleSize(), Size(768, c.height)) << c.frame.width << "x" << c.frame.height;
        EXPECT_FLOAT_EQ(v->scaleX(), c.frame.width / 768);
        EXPECT_FLOAT_EQ(v->scaleX(), v->scaleY());
        EXPECT_EQ(v->picture(), Rect(0, 0, c.frame.width, c.frame.height)) << "no bars";
    }
}

// One factor for both axes and the picture centred: bars above and below a narrow frame, at the
// sides of a wide one; clicks map back onto the picture.
TEST(View, ShowAllCentresTheWholeDesignWithBars) {
    struct Case {
        Size frame;
        float scale;
        Rect picture;
    };
    // The scale is the smaller of the two ratios. For 1280x1024 these are 1.25 and 1.33, so the
    // picture is 1280x960 and the 64 rows left over split into bars of 32. For 2048x768 the ratios
    // are 2 and 1, leaving 512 at either side.
    const Case cases[] = {
        {{1280, 1024}, 1.25f, {0, 32, 1280, 960}},
        {{768, 1024}, 0.75f, {0, 224, 768, 576}},
        {{2048, 768}, 1.0f, {512, 0, 1024, 768}},
        {{1024, 768}, 1.0f, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.width);
        auto v = View::create("t", c.frame);
        v->setDesignResolution(1024, 768, FitPolicy::ShowAll);
        EXPECT_EQ(v->visibleSize(), Size(1024, 768));
        EXPECT_FLOAT_EQ(v->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(v->scaleY(), c.scale);
        EXPECT_EQ(v->picture(), c.picture);
        // The design's bottom-left corner is the picture's bottom-left; y goes up.
        EXPECT_EQ(v->designToFrame({0, 0}), Vec2(c.picture.minX(), c.picture.maxY()));
        EXPECT_EQ(v->designToFrame({1024, 768}), Vec2(c.picture.maxX(), c.picture.minY()));
        // The way there and back multiplies and divides by the scale in floating point, so a small
        // tolerance is allowed.
        const Vec2 back = v->frameToDesign(v->designToFrame({300, 200}));
        EXPECT_NEAR(back.x, 300, 1e-3);
        EXPECT_NEAR(back.y, 200, 1e-3);
        // The transform and the direct call must agree exactly. On the 1280x1024 frame both take
        // (300, 200) to x 375 and y 992 - 250 = 742.
        EXPECT_EQ(v->designToFrameTransform().apply({300, 200}), v->designToFrame({300, 200}));
    }
}

TEST(FrameFit, TheLargestOfTheShapeInsideTheRoomNeverLargerThanAsked) {
    struct Case {
        Size wanted, room, fit;
    };
    // Fractions are dropped rather than rounded: 888.7 becomes 888, because 889 would call for
    // slightly more height than the 500 there is. A room of zero size leaves the wanted size as it
    // was instead of shrinking it to nothing.
    const Case cases[] = {
        {{1365, 768}, {1024, 600}, {1024, 576}},  // width-bound
        {{1365, 768}, {1920, 500}, {888, 500}},   // height-bound: 1365 * 500 / 768 = 888.7
        {{1365, 768}, {1920, 1080}, {1365, 768}}, // room to spare: as asked
        {{1365, 768}, {1365, 768}, {1365, 768}},  {{1365, 768}, {0, 0}, {1365, 768}}, // no display known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room.width);
        EXPECT_EQ(largestFit(c.wanted, c.room), c.fit);
    }
}

TEST(Files, FirstSearchPathThatHasTheNameWins) {
    TempDir d;
    d.write("CSD16x9/MainLayer.csb", "wide");
    d.write("CSD/MainLayer.csb", "generic");
    d.write("CSD/Only.csb", "only");
    d.write("Commons/board.png", "png");
    Files f;
    f.setRoot(d.path.string());
    // Order matters: MainLayer.csb exists in both CSD16x9 and CSD, and the folder added first
    // supplies it. Only.csb falls through to the second. Plists was not created, so a search path
    // without a folder has to be passed over.
    for (const char* p : {"CSD16x9", "CSD", "Plists", "Commons"})
        f.addSearchPath(p);
    EXPECT_EQ(f.readText("MainLayer.csb"), "wide");
    EXPECT_EQ(f.readText("Only.csb"), "only");
    EXPECT_EQ(f.readText("Commons/board.png"), "png") << "names with folders resolve from the root";
    EXPECT_FALSE(f.resolve("missing.png"));
    EXPECT_FALSE(f.resolve("../etc/passwd"));
}
