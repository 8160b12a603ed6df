// The design-resolution bands: frame aspect ratio -> layout folder, design size and fit policy.
#pragma once

#include <engine/Geometry.h>
#include <engine/View.h>

#include <array>

struct DesignResolution {
    // 1 to 5, in the order the bands are tested; 0 for a frame narrower than band 1 but not taller
    // than wide (a desktop monitor of 5:4), which shows band 1's layout whole, with bars;
    // kUprightBand for a frame taller than wide.
    int band = 5;
    const char* folder = "CSD16x9";
    float width = 1365;
    float height = 768;
    engine::FitPolicy policy = engine::FitPolicy::FixedHeight;
};

// Frames taller than wide (a phone held upright, a portrait window) show the board turned a
// quarter, from their own layout of kUprightWidth x kUprightHeight. Its design width is kept for
// frames taller than that layout and its height for wider ones: the picture fills the frame, and
// the screen centres the layout in it.
inline constexpr int kUprightBand = 6;
inline constexpr const char* kUprightFolder = "CSDUpright";
inline constexpr float kUprightWidth = 768;
inline constexpr float kUprightHeight = 1520;

// Frames at least this wide for their height are band 5: the 16:9 layout at a fixed height, which the
// screen centres in the frame.
inline constexpr float kWideRatio = 1.79f;

// Every layout folder a band can choose; exactly one of them is registered at launch.
inline constexpr std::array<const char*, 5> kRatioFolders{"CSD4x3", "CSD3x2", "CSD15x9", "CSD16x9",
                                                          kUprightFolder};

// The ratio is width / height in single precision. Each band includes its lower bound and
// excludes its upper one; the bounds are the floats nearest 1.3, 1.5, 1.6, 1.7 and 1.79. Below 1.3
// the 4:3 layout is scaled to the frame's width and centred: the fixed height of the wide band
// would cut off both sides of the board there.
DesignResolution designResolutionForRatio(float ratio);
DesignResolution designResolutionForFrame(engine::Size framePixels);
// Taller than wide: the frames the upright layout is for.
bool isUprightFrame(engine::Size framePixels);
