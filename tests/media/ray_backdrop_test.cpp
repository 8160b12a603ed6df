// The splash's backdrop composed by the CPU: turned a little at a time it gives the picture composed
// afresh at the last angle, it looks like the sprites the renderer draws, and a small turn writes
// only the bands along the rays' edges.
#include "MediaFixture.h"

#include <engine/RayBackdrop.h>
#include <engine/RayBlend.h>
#include <engine/Redraw.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace engine;
using namespace media_test;

namespace {

constexpr int kRays = 18; // the game's ray picture (tools/assetgen/ui.py)

class RayBackdropTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        for (const char* name : {"bg_sflash.png", "bg_sflash_ray.png"}) {
            fs::create_directories(path("Commons"));
            fs::copy_file(std::string(VORREL_TEST_RESOURCES) + "/Commons/" + name,
                          path(std::string("Commons/") + name));
        }
    }
    // The splash's arrangement at a 400 x 300 design, the rays at `scale`, the frame `frame`.
    RefPtr<RayBackdrop> show(Size frame, float scale, bool compose, Size design = {400, 300}) {
        app.design = design;
        if (!Stage::exists()) start(BackendKind::Headless, frame);
        RefPtr<RayBackdrop> b =
            RayBackdrop::create("Commons/bg_sflash.png", "Commons/bg_sflash_ray.png", kRays);
        b->setComposingAllowed(compose);
        b->setContentSize(design);
        b->background()->setPosition(design.width / 2, design.height / 2);
        b->background()->setScale(2);
        b->rays()->setPosition(design.width / 2 + 10, design.height / 2 - 10);
        b->rays()->setScale(scale);
        scene->removeAllChildren();
        scene->addChild(b);
        return b;
    }
    static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int most = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        return a.size() == b.size() ? most : 255;
    }
};

} // namespace

TEST_F(RayBackdropTest, TurnedLittleByLittleItGivesThePictureComposedAfresh) {
    // A sixth of a degree a frame (the splash's turn), then larger and backward steps, at 1x, at
    // 2.5 output pixels a design unit, and with rays so large that the composition is coarse.
    for (const auto& [frame, scale] :
         {std::pair{Size(400, 300), 1.5f}, {Size(1000, 750), 1.5f}, {Size(1000, 750), 4.0f}}) {
        RefPtr<RayBackdrop> b = show(frame, scale, true);
        ASSERT_TRUE(b->composing());
        stage().frame();
        for (int i = 1; i <= 40; ++i) {
            b->rays()->setRotation(float(i) / 6);
            stage().frame();
        }
        for (const float angle : {9.0f, 8.0f, 13.5f, 13.4f}) {
            b->rays()->setRotation(angle);
            stage().frame();
        }
        const std::vector<uint8_t> stepped = picture();
        RefPtr<RayBackdrop> fresh = show(frame, scale, true);
        fresh->rays()->setRotation(13.4f);
        stage().frame();
        EXPECT_LE(largestDifference(stepped, picture()), 1) << frame.width;
        stage().shutdown();
    }
}

TEST_F(RayBackdropTest, ComposedItLooksAsTheSpritesTheRendererDraws) {
    RefPtr<RayBackdrop> b = show({400, 300}, 1.5f, true);
    b->rays()->setRotation(7);
    stage().frame();
    ASSERT_TRUE(b->composing());
    const std::vector<uint8_t> composed = picture();
    // The renderer's triangles take the nearest picture pixel, so its edges are stepped: the two
    // differ a little along the edges, and far more with the rays turned otherwise (a wrong sense
    // of turn, centre or scale).
    auto meanDifference = [&](float rotation) {
        RefPtr<RayBackdrop> sprites = show({400, 300}, 1.5f, false);
        sprites->rays()->setRotation(rotation);
        stage().frame();
        EXPECT_FALSE(sprites->composing());
        const std::vector<uint8_t> drawn = picture();
        long long sum = 0;
        for (size_t i = 0; i < drawn.size() && i < composed.size(); ++i)
            sum += std::abs(int(drawn[i]) - int(composed[i]));
        return double(sum) / double(drawn.size());
    };
    const double same = meanDifference(7);
    EXPECT_LT(same, 2.5);
    for (const float other : {5.0f, 9.0f, -7.0f})
        EXPECT_GT(meanDifference(other), 2 * same) << other;
}

TEST_F(RayBackdropTest, ASmallTurnWritesOnlyTheBandsAlongTheEdges) {
    // The splash's own frame and scale: four frame pixels a picture pixel.
    const int area = 1365 * 768;
    RefPtr<RayBackdrop> b = show({1365, 768}, 4, true, {1365, 768});
    stage().frame();
    EXPECT_EQ(b->pixelsWritten(), area); // the first picture is composed whole
    b->rays()->setRotation(1.0f / 6);
    stage().frame();
    EXPECT_GT(b->pixelsWritten(), 0);
    EXPECT_LT(b->pixelsWritten(), area * 4 / 10);
    // A turn too large for the bands composes the picture whole again.
    b->rays()->setRotation(6);
    stage().frame();
    EXPECT_EQ(b->pixelsWritten(), area);
}

TEST_F(RayBackdropTest, ATurnWrittenInPlaceUnderAPictureGivesTheFrameDrawnWhole) {
    writeImage("veil.tga", 60, 60, [](int x, int y) {
        return Color4B{uint8_t(x * 4), uint8_t(y * 4), 200, 128};
    });
    // The splash's frame and scale, where the bands are under a third of the frame; a coarse
    // composition on an odd frame (its last column and row lie past the frame's edge); and 4K,
    // whose rows the row workers share out.
    struct Case {
        Size frame, design;
        double mostDrawn; // of the frame: the bands and the squares, not the whole frame (0: not known)
    };
    for (const auto& [frame, design, mostDrawn] :
         {Case{{1365, 768}, {1365, 768}, 0.5}, Case{{1001, 751}, {400, 300}, 0},
          Case{{3840, 2160}, {1365, 768}, 0.5}}) {
        RefPtr<RayBackdrop> b = show(frame, 4, true, design);
        // Half-transparent squares over the middle, where every edge passes, and near a corner.
        for (const Vec2 at : {Vec2{design.width / 2 + 10, design.height / 2 - 10}, Vec2{40, 40}}) {
            RefPtr<Sprite> veil = Sprite::createFromFile("veil.tga");
            veil->setPosition(at.x, at.y);
            scene->addChild(veil);
        }
        // The first frame at 4K takes the 3x pictures, and the next is drawn whole for them.
        stage().frame();
        stage().frame();
        for (int i = 1; i <= 30; ++i) {
            b->rays()->setRotation(float(i) / 6);
            stage().frame();
            if (mostDrawn > 0) {
                ASSERT_LT(stage().lastDrawnArea(), mostDrawn) << frame.width << ", turn " << i;
            }
        }
        const std::vector<uint8_t> inPlace = picture();
        RedrawMark::raiseWhole();
        stage().frame();
        EXPECT_EQ(inPlace, picture()) << frame.width;
        stage().shutdown();
    }
}

TEST(RayBlend, EachChannelMovesTowardTheRaysByTheirAlphaRounded) {
    // Every alpha against bases that meet every channel value; 259 pixels, no multiple of four.
    constexpr int kCount = 259;
    const uint32_t ray = 0x00f0a014u;
    std::vector<uint32_t> base(kCount), out(kCount);
    std::vector<uint8_t> alpha(kCount);
    auto expected = [](int from, int to, int a) { return (to * a + from * (255 - a) + 127) / 255; };
    for (int shift = 0; shift < 256; shift += 5) {
        for (int i = 0; i < kCount; ++i) {
            const uint32_t c = uint32_t(i + shift) % 256;
            base[size_t(i)] = 0x12000000u | c << 16 | (255 - c) << 8 | (c ^ 0x3c);
            alpha[size_t(i)] = uint8_t((i * 7 + shift) % 256);
        }
        blendRays(base.data(), alpha.data(), ray, out.data(), kCount);
        for (int i = 0; i < kCount; ++i) {
            const uint32_t b = base[size_t(i)], p = out[size_t(i)];
            const int a = alpha[size_t(i)];
            ASSERT_EQ(int(p >> 24), 255);
            ASSERT_EQ(int((p >> 16) & 255), expected(int((b >> 16) & 255), 0xf0, a)) << i << ", alpha " << a;
            ASSERT_EQ(int((p >> 8) & 255), expected(int((b >> 8) & 255), 0xa0, a)) << i << ", alpha " << a;
            ASSERT_EQ(int(p & 255), expected(int(b & 255), 0x14, a)) << i << ", alpha " << a;
        }
    }
}

TEST_F(RayBackdropTest, TurningAllTheWayNeverBuildsItsTablesAgain) {
    // The splash at 1920 x 1080: the centre worked out at each angle wanders by a hair, and once
    // crossed a snapping step, which rebuilt everything (a 90 ms frame) twice in the splash.
    RefPtr<RayBackdrop> b = show({1920, 1080}, 4, true, {1365, 768});
    stage().frame();
    const long long whole = b->pixelsWritten();
    ASSERT_GT(whole, 1920LL * 1080 / 2);
    for (int i = 1; i <= 6 * 40; ++i) {
        b->rays()->setRotation(float(i) / 6);
        stage().frame();
        ASSERT_LT(b->pixelsWritten(), whole / 2) << "turn " << i;
    }
}
