// The design-resolution bands: the example frames and the single-precision bounds.
#include "app/DesignResolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::FitPolicy;

struct FrameCase {
    float width, height;
    const char* folder;
    float designWidth;
    FitPolicy policy;
};

TEST(DesignResolution, ExampleFramesPickTheirBand) {
    const FrameCase cases[] = {
        {1024, 768, "CSD4x3", 1024, FitPolicy::ExactFit},      // 1.333
        {960, 640, "CSD3x2", 1152, FitPolicy::ExactFit},       // exactly 1.5
        {1280, 800, "CSD15x9", 1280, FitPolicy::ExactFit},     // 1.6f, a hair above 1.6
        {800, 480, "CSD15x9", 1280, FitPolicy::ExactFit},      // 1.667
        {1920, 1080, "CSD16x9", 1365, FitPolicy::ExactFit},    // 1.778
        {1280, 720, "CSD16x9", 1365, FitPolicy::ExactFit},     // 1.778
        {1365, 768, "CSD16x9", 1365, FitPolicy::ExactFit},     // the default window
        {2048, 1024, "CSD16x9", 1365, FitPolicy::FixedHeight}, // 2.0
        {1280, 1024, "CSD4x3", 1024, FitPolicy::ShowAll},      // 1.25, below every band: 4:3 whole
        {1000, 1000, "CSD4x3", 1024, FitPolicy::ShowAll},      // square: not yet upright
        {1700, 1000, "CSD16x9", 1365, FitPolicy::ExactFit},    // 1.7f: band 4 includes it
        {1790, 1000, "CSD16x9", 1365, FitPolicy::FixedHeight}, // 1.79f: band 4 excludes it
        {1300, 1000, "CSD4x3", 1024, FitPolicy::ExactFit},     // 1.3f: band 1 includes it
        {1299, 1000, "CSD4x3", 1024, FitPolicy::ShowAll},
        {1799, 1000, "CSD16x9", 1365, FitPolicy::FixedHeight}, // 1.799: the bands end at 1.79, not 1.8
    };
    for (const FrameCase& c : cases) {
        const DesignResolution r = designResolutionForFrame({c.width, c.height});
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        EXPECT_STREQ(r.folder, c.folder);
        EXPECT_EQ(r.width, c.designWidth);
        EXPECT_EQ(r.height, 768);
        EXPECT_EQ(r.policy, c.policy);
    }
}

// Each bound belongs to the band above it; the float just below it to the band below.
TEST(DesignResolution, BoundsAreTheNearestFloats) {
    struct BoundCase {
        float bound;
        int bandAtBound, bandBelow;
    };
    const BoundCase cases[] = {
        {1.3f, 1, 0}, {1.5f, 2, 1}, {1.6f, 3, 2}, {1.7f, 4, 3}, {1.79f, 5, 4},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.bound);
        EXPECT_EQ(designResolutionForRatio(c.bound).band, c.bandAtBound);
        EXPECT_EQ(designResolutionForRatio(std::nextafter(c.bound, 0.0f)).band, c.bandBelow);
    }
    // Where the floats lie against the decimal values they stand for.
    EXPECT_LT(double(1.3f), 1.3);
    EXPECT_GT(double(1.6f), 1.6);
    EXPECT_GT(double(1.7f), 1.7);
    EXPECT_LT(double(1.79f), 1.79);
    EXPECT_EQ(double(1.5f), 1.5);
}

// Taller than wide: the upright layout, keeping its width where the frame is taller than it and its
// height where the frame is wider, so that the layout is always shown whole.
TEST(DesignResolution, UprightFramesKeepTheSideThatFits) {
    const struct {
        float width, height;
        FitPolicy policy;
    } cases[] = {
        {390, 844, FitPolicy::FixedWidth},   // a phone held upright, 0.46
        {360, 640, FitPolicy::FixedHeight},  // 9:16, wider than the layout's 768:1520
        {600, 1000, FitPolicy::FixedHeight}, // a portrait window
        {820, 1180, FitPolicy::FixedHeight}, // a tablet held upright
        {999, 1000, FitPolicy::FixedHeight}, // just taller than wide
        {760, 1520, FitPolicy::FixedWidth},  // a little taller than the layout
        {768, 1520, FitPolicy::FixedHeight}, // the layout's own shape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        EXPECT_TRUE(isUprightFrame({c.width, c.height}));
        const DesignResolution r = designResolutionForFrame({c.width, c.height});
        EXPECT_EQ(r.band, kUprightBand);
        EXPECT_STREQ(r.folder, kUprightFolder);
        EXPECT_EQ(r.width, kUprightWidth);
        EXPECT_EQ(r.height, kUprightHeight);
        EXPECT_EQ(r.policy, c.policy);
    }
    EXPECT_FALSE(isUprightFrame({1000, 1000}));
    EXPECT_NE(designResolutionForFrame({1000, 1000}).band, kUprightBand);
}

TEST(DesignResolution, BandsFourAndFiveDifferOnlyInPolicy) {
    const DesignResolution four = designResolutionForRatio(1.75f);
    const DesignResolution five = designResolutionForRatio(2.0f);
    EXPECT_EQ(four.band, 4);
    EXPECT_EQ(five.band, 5);
    EXPECT_STREQ(four.folder, five.folder);
    EXPECT_EQ(four.width, five.width);
    EXPECT_EQ(four.height, five.height);
    EXPECT_NE(four.policy, five.policy);
}

} // namespace
