// A fade through black: each frame is the scene's picture darkened by the veil, kept where the
// scene holds still; a scene that moves is drawn as it moves.
#include "MediaFixture.h"

#include <engine/Sprite.h>
#include <engine/StillFade.h>

#include <cmath>

using namespace engine;
using namespace media_test;

namespace {

constexpr float kFade = 0.5f; // seconds: 30 frames, 15 each way

// The veil's alpha in the frame drawn after `frames` steps of 1/60 s into a fade.
int veilAfter(int frames) {
    const float t = float(frames) / 60.0f / kFade;
    const float black = t < 0.5f ? t / 0.5f : 1 - (t - 0.5f) / 0.5f;
    return int(std::clamp(black, 0.0f, 1.0f) * 255 + 0.5f);
}

int darkened(int channel, int veil) { return int(std::lround(channel * (255 - veil) / 255.0)); }

class StillFadeTest : public MediaTest {
protected:
    // A striped picture over the frame, so that every channel value of a row is met.
    RefPtr<Scene> stripedScene(int shift) {
        writeImage("stripes.tga", 200, 100, [shift](int x, int y) {
            return Color4B{uint8_t((x * 7 + shift) & 255), uint8_t(y * 2), uint8_t(255 - x), 255};
        });
        RefPtr<Scene> s = Scene::create();
        RefPtr<Sprite> stripes = Sprite::createFromFile("stripes.tga");
        stripes->setPosition(100, 50);
        s->addChild(stripes);
        return s;
    }
};

} // namespace

TEST(DarkenPixels, ScalesEachChannelByTheVeilRoundedAndKeepsThePixelOpaque) {
    // 259 pixels: every channel value, and a count that is no multiple of a vector's pixels.
    constexpr int kCount = 259;
    std::vector<uint32_t> from(kCount), to(kCount);
    for (int veil = 0; veil <= 255; ++veil) {
        for (int i = 0; i < kCount; ++i) {
            const uint32_t c = uint32_t(i % 256);
            from[size_t(i)] = c << 16 | (255 - c) << 8 | (c ^ 0x5a) | 0x12000000u;
        }
        darkenPixels(from.data(), to.data(), kCount, uint8_t(veil));
        for (int i = 0; i < kCount; ++i) {
            const int c = i % 256;
            const uint32_t p = to[size_t(i)];
            ASSERT_EQ(int(p >> 24), 255) << "veil " << veil;
            ASSERT_EQ(int((p >> 16) & 255), darkened(c, veil)) << "red " << c << ", veil " << veil;
            ASSERT_EQ(int((p >> 8) & 255), darkened(255 - c, veil))
                << "green " << (255 - c) << ", veil " << veil;
            ASSERT_EQ(int(p & 255), darkened(c ^ 0x5a, veil)) << "blue " << (c ^ 0x5a) << ", veil " << veil;
        }
    }
}

TEST_F(StillFadeTest, EachFrameOfAFadeOverAStillSceneIsItsPictureDarkened) {
    start();
    RefPtr<Scene> first = stripedScene(0);
    stage().replaceScene(first);
    stage().frame();
    const std::vector<uint8_t> shown = picture();
    RefPtr<Scene> second = stripedScene(0); // the same picture: both halves of the fade are alike
    stage().replaceScene(second, kFade);
    int frames = 0;
    int compared = 0;
    while (stage().inTransition()) {
        stage().frame();
        ++frames;
        if (!stage().inTransition()) break;
        const int veil = veilAfter(frames);
        const std::vector<uint8_t> now = picture();
        ASSERT_EQ(now.size(), shown.size());
        // The first frames of each half draw the scene and darken it; from then on the kept
        // picture is darkened: the same pixels.
        for (size_t i = 0; i < now.size(); ++i) {
            if (i % 4 == 3) continue;
            ASSERT_EQ(int(now[i]), darkened(shown[i], veil))
                << "frame " << frames << ", byte " << i << ", veil " << veil;
        }
        ++compared;
    }
    EXPECT_GE(compared, 25);
    EXPECT_EQ(picture(), shown); // after the fade, the scene as it was
}

TEST_F(StillFadeTest, ASceneThatMovesDuringTheFadeIsDrawnAsItMoves) {
    writeImage("white.tga", 10, 10, [](int, int) { return Color4B{255, 255, 255, 255}; });
    start();
    RefPtr<Scene> moving = Scene::create();
    RefPtr<Sprite> square = Sprite::createFromFile("white.tga");
    square->setPosition(20, 50);
    moving->addChild(square);
    stage().replaceScene(moving);
    stage().frame();
    stage().replaceScene(Scene::create(), kFade);
    // Still for a few frames (the fade keeps the picture), then the square moves on each frame.
    for (int i = 0; i < 4; ++i)
        stage().frame();
    for (int i = 1; i <= 6; ++i) {
        square->setPosition(20.0f + 20.0f * float(i), 50);
        stage().frame();
        const Color4B at = stage().backend().readPixel(20 + 20 * i, 50);
        const Color4B left = stage().backend().readPixel(20 + 20 * (i - 1), 50);
        EXPECT_GT(at.r, 40) << "the square at step " << i;
        EXPECT_EQ(left.r, 0) << "where the square was before step " << i;
    }
}
