// The start-up check's picture sizes: every shipped picture, in each scale set there is, has the
// size its sheet, its font or the picture-size table declares (times the set's scale). A picture
// of another size would be drawn as the wrong part of itself, or squeezed into the wrong box.
#pragma once

#include <string>
#include <vector>

// The scale sets the check looks for: the 1x pictures at the resources' root, the others under
// the same names in their own folders.
struct PictureSet {
    int scale;
    const char* folder; // "" or "@2x/"
};
inline constexpr PictureSet kPictureSets[] = {{1, ""}, {2, "@2x/"}, {3, "@3x/"}};

inline constexpr const char* kPictureSizeTable = "picture-sizes.json";

// `sheets` and `bitmapFonts` are resource names (as layouts give them) whose pages' declared sizes
// stand before the table's. Each problem is one "file: what" line added to `errors`; returns the
// pictures (1x names) found damaged or missing.
std::vector<std::string> checkPictureSizes(const std::vector<std::string>& sheets,
                                           const std::vector<std::string>& bitmapFonts,
                                           std::vector<std::string>& errors);
