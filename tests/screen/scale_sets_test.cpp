// Frames drawn at the screen's own resolution: a large frame carries the detail of the larger
// picture set (not a design-size picture blown up), on the tiles and on the painted buttons, and
// the 2x and 3x frames put every tile and button where the 1x frame has it, in design units.
#include "ScreenFixture.h"

#include "support/GameReset.h"
#include <engine/Sprite.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace screentest {
namespace {

// A box in frame pixels, y down: [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // The menu buttons (pictures of the interface sets), where they are drawn.
    std::vector<std::pair<std::string, Box>> buttons;
    float luma(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
};

// Keys' cubic convolution (a = -0.5), as image programs' bicubic scaling.
float cubic(float t) {
    t = std::fabs(t);
    if (t < 1) return (1.5f * t - 2.5f) * t * t + 1;
    if (t < 2) return ((-0.5f * t + 2.5f) * t - 4) * t + 2;
    return 0;
}

// Luma of `f` scaled up bicubically to `w` x `h`, at output pixels [x0, x1) x [y0, y1).
std::vector<float> bicubicUp(const Frame& f, int w, int h, int x0, int y0, int x1, int y1) {
    const float sx = float(f.w) / float(w), sy = float(f.h) / float(h);
    std::vector<float> out(size_t(x1 - x0) * size_t(y1 - y0));
    for (int y = y0; y < y1; ++y) {
        const float v = (float(y) + 0.5f) * sy - 0.5f;
        const int vy = int(std::floor(v));
        for (int x = x0; x < x1; ++x) {
            const float u = (float(x) + 0.5f) * sx - 0.5f;
            const int ux = int(std::floor(u));
            float sum = 0, weights = 0;
            for (int j = -1; j <= 2; ++j)
                for (int i = -1; i <= 2; ++i) {
                    const float wgt = cubic(u - float(ux + i)) * cubic(v - float(vy + j));
                    sum += wgt * f.luma(std::clamp(ux + i, 0, f.w - 1), std::clamp(vy + j, 0, f.h - 1));
                    weights += wgt;
                }
            out[size_t(y - y0) * size_t(x1 - x0) + size_t(x - x0)] = sum / weights;
        }
    }
    return out;
}

// Mean squared 4-neighbour Laplacian of a w x h luma picture (its inner pixels).
double laplacianEnergy(const std::vector<float>& l, int w, int h) {
    double sum = 0;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const double d = 4.0 * l[i] - l[i - 1] - l[i + 1] - l[i - size_t(w)] - l[i + size_t(w)];
            sum += d * d;
        }
    return sum / (double(w - 2) * double(h - 2));
}

class ScaleSets : public ScreenTest {
protected:
    // A level in play, seed 1, in a headless frame of `size`.
    Frame playing(engine::Size size) {
        if (driver_) {
            // One game at a time, each as in a fresh process.
            TearDown();
            resetGameSingletons();
        }
        StartOptions options;
        options.seed = 1;
        options.backend = engine::BackendKind::Headless;
        start(options.withFrame(size));
        startPlaying(Classic);
        drive().step(30);
        Frame f;
        std::string error;
        EXPECT_TRUE(engine::Stage::get().backend().readFrame(f.rgba, f.w, f.h, error)) << error;
        // Design units to frame pixels: the design's height fills the frame's.
        const float k = float(f.h) / engine::Stage::get().visibleSize().height;
        for (const char* name : {"New", "Pause", "Top", "Rate", "SoundOn", "Exit"}) {
            engine::Node* n = node(name);
            const engine::Rect r = n->parent()->nodeToWorld().applyToRect(n->boundingBox());
            f.buttons.push_back(
                {name, Box{int(std::floor(r.minX() * k)), int(std::floor(float(f.h) - r.maxY() * k)),
                           int(std::ceil(r.maxX() * k)), int(std::ceil(float(f.h) - r.minY() * k))}});
        }
        return f;
    }
};

// The middle of the board (the frame's central fifth each way).
Box middle(const Frame& f) { return {f.w * 2 / 5, f.h * 2 / 5, f.w * 3 / 5, f.h * 3 / 5}; }

double detailOverBlownUp(const Frame& large, const Frame& small, const Box& m) {
    std::vector<float> own(size_t(m.x1 - m.x0) * size_t(m.y1 - m.y0));
    for (int y = m.y0; y < m.y1; ++y)
        for (int x = m.x0; x < m.x1; ++x)
            own[size_t(y - m.y0) * size_t(m.x1 - m.x0) + size_t(x - m.x0)] = large.luma(x, y);
    const std::vector<float> up = bicubicUp(small, large.w, large.h, m.x0, m.y0, m.x1, m.y1);
    return laplacianEnergy(own, m.x1 - m.x0, m.y1 - m.y0) / laplacianEnergy(up, m.x1 - m.x0, m.y1 - m.y0);
}

TEST_F(ScaleSets, ALargeFrameHasTheDetailOfItsOwnPixels) {
    struct Case {
        engine::Size small, large;
        int set;
    };
    // 4K against the 16:9 design size; a 4:3 tablet's 2732 x 2048 against the 4:3 one.
    for (const Case c : {Case{{1365, 768}, {3840, 2160}, 3}, Case{{1024, 768}, {2732, 2048}, 3}}) {
        const Frame small = playing(c.small);
        EXPECT_EQ(engine::Stage::get().textures().scale(), 1);
        const Frame large = playing(c.large);
        EXPECT_EQ(engine::Stage::get().textures().scale(), c.set);
        ASSERT_EQ(large.w, int(c.large.width));
        const double ratio = detailOverBlownUp(large, small, middle(large));
        std::printf("detail of %gx%g over %gx%g blown up: %.2f\n", c.large.width, c.large.height,
                    c.small.width, c.small.height, ratio);
        EXPECT_GE(ratio, 2.0) << c.large.width << "x" << c.large.height;
        // The menu buttons: their own pictures at the set's scale score 7 to 9, the 1x ones scaled
        // up (a set that lacks them) about 1.3.
        for (const auto& [name, box] : large.buttons) {
            const double detail = detailOverBlownUp(large, small, box);
            std::printf("  %s: %.2f\n", name.c_str(), detail);
            EXPECT_GE(detail, 3.0) << name << " at " << c.large.width << "x" << c.large.height;
        }
    }
}

// Averaged over blocks of 3 x 3 design pixels, each k-times frame is the 1x frame: a tile, a
// button or a digit drawn a design pixel away from its 1x place leaves a difference along its
// edges that the finer detail of the larger pictures does not.
TEST_F(ScaleSets, TilesAndButtonsStayWhereTheyAreAtEveryScale) {
    const Frame one = playing({1365, 768});
    auto block = [](const Frame& f, int k, int bx, int by) {
        float sum = 0;
        for (int y = by * 3 * k; y < (by + 1) * 3 * k; ++y)
            for (int x = bx * 3 * k; x < (bx + 1) * 3 * k; ++x)
                sum += f.luma(x, y);
        return sum / float(9 * k * k);
    };
    for (int k : {2, 3}) {
        Frame big = playing({1365.0f * float(k), 768.0f * float(k)});
        EXPECT_EQ(engine::Stage::get().textures().scale(), k);
        ASSERT_EQ(big.w, one.w * k);
        // Over the blocks of `area` (1x pixels, so design units), or of the whole frame.
        auto compare = [&](const Frame& f, double& mean, double& far, const Box* area = nullptr) {
            const Box all{0, 0, one.w, one.h}, b = area ? *area : all;
            double total = 0;
            int count = 0, off = 0;
            for (int by = b.y0 / 3; by < b.y1 / 3; ++by)
                for (int bx = b.x0 / 3; bx < b.x1 / 3; ++bx) {
                    const float d = std::fabs(block(f, k, bx, by) - block(one, 1, bx, by));
                    total += d;
                    off += d > 24;
                    ++count;
                }
            mean = count ? total / count : 0;
            far = count ? double(off) / count : 0;
        };
        double mean = 0, far = 0;
        compare(big, mean, far);
        std::printf("%dx against 1x: mean difference %.2f, blocks far off %.4f\n", k, mean, far);
        EXPECT_LT(mean, 3.0) << k << "x: mean luma difference";
        EXPECT_LT(far, 0.03) << k << "x: share of blocks far from the 1x frame";
        // The same frame one design pixel to the right fails both: the check can see a shift.
        Frame shifted = big;
        for (int y = 0; y < big.h; ++y)
            std::memmove(&shifted.rgba[(size_t(y) * size_t(big.w) + size_t(k)) * 4],
                         &big.rgba[size_t(y) * size_t(big.w) * 4], size_t(big.w - k) * 4);
        compare(shifted, mean, far);
        EXPECT_GT(mean, 3.0) << k << "x shifted";
        EXPECT_GT(far, 0.03) << k << "x shifted";
        // Button by button, so that one drawn off its place (a k-times picture painted with its
        // content moved) does not hide in the whole frame's average: 0.7 to 1.6 in place, 2.6 to
        // 3.5 a design pixel off.
        for (const auto& [name, box] : one.buttons) {
            double buttonMean = 0, unused = 0, shiftedMean = 0;
            compare(big, buttonMean, unused, &box);
            compare(shifted, shiftedMean, unused, &box);
            std::printf("  %s: %.2f (shifted %.2f)\n", name.c_str(), buttonMean, shiftedMean);
            EXPECT_LT(buttonMean, 2.0) << k << "x: " << name;
            EXPECT_GT(shiftedMean, 2.0) << k << "x shifted: " << name;
        }
    }
}

} // namespace
} // namespace screentest
