// The band table, tested in order; frames narrower than the first band show its layout whole, and
// wider ones than the last fall to the fixed-height band.
#include "app/DesignResolution.h"

namespace {

struct Band {
    float low, high;
    DesignResolution resolution;
};

constexpr engine::FitPolicy kExact = engine::FitPolicy::ExactFit;

// Single-precision bounds on purpose: 1280 x 800 (ratio 1.6f) must land in band 3, which a
// double-precision ratio compared with these floats would miss.
constexpr Band kBands[] = {
    {1.3f, 1.5f, {1, "CSD4x3", 1024, 768, kExact}},
    {1.5f, 1.6f, {2, "CSD3x2", 1152, 768, kExact}},
    {1.6f, 1.7f, {3, "CSD15x9", 1280, 768, kExact}},
    {1.7f, kWideRatio, {4, "CSD16x9", 1365, 768, kExact}},
};

constexpr DesignResolution kNarrow{0, "CSD4x3", 1024, 768, engine::FitPolicy::ShowAll};

} // namespace

DesignResolution designResolutionForRatio(float ratio) {
    if (ratio < 1) {
        const bool taller = ratio < kUprightWidth / kUprightHeight;
        return {kUprightBand, kUprightFolder, kUprightWidth, kUprightHeight,
                taller ? engine::FitPolicy::FixedWidth : engine::FitPolicy::FixedHeight};
    }
    for (const Band& b : kBands) {
        if (ratio >= b.low && ratio < b.high) return b.resolution;
    }
    if (ratio < kBands[0].low) return kNarrow;
    return DesignResolution{}; // band 5: CSD16x9, 1365 x 768, fixed height
}

DesignResolution designResolutionForFrame(engine::Size framePixels) {
    const float ratio = framePixels.width / framePixels.height;
    return designResolutionForRatio(ratio);
}

bool isUprightFrame(engine::Size framePixels) { return framePixels.width < framePixels.height; }
