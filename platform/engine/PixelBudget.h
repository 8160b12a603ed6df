// The most pixels any picture the engine makes may hold (the frame, the window's frame, a canvas,
// a loaded image, a drawn text): memory follows the picture's area, whatever its shape or the
// numbers in the file or command line that asked for it.
#pragma once

#include "Geometry.h"

#include <string>

namespace engine {

// A side past what OpenGL drivers take for a texture.
constexpr int kMaxPictureSide = 16384;
// 64 MB at four bytes a pixel: a 5K frame fits, so does every shipped picture many times over.
constexpr double kMaxPicturePixels = 4096.0 * 4096.0;

// True when a picture of w x h pixels (rounded up to whole pixels) may be made.
bool withinPixelBudget(double width, double height);
// The limit in words, for error lines: "at most 16384 pixels a side and 16777216 in all".
std::string pixelBudgetText();
// `wanted` itself when it is within the budget; otherwise the largest size of its shape (whole
// pixels, at least 1x1) that is: a frame shown letterboxed instead of refused.
Size fitPixelBudget(Size wanted);

} // namespace engine
