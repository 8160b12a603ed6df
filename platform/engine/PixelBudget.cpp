// Bounds on the pictures the engine makes.
#include "PixelBudget.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool withinPixelBudget(double width, double height) {
    if (!(width >= 0) || !(height >= 0)) return false; // NaN too
    const double w = std::ceil(width), h = std::ceil(height);
    return w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels;
}

std::string pixelBudgetText() {
    return "at most " + std::to_string(kMaxPictureSide) + " pixels a side and " +
           std::to_string(static_cast<long long>(kMaxPicturePixels)) + " in all";
}

Size fitPixelBudget(Size wanted) {
    const double w = std::max(1.0, std::ceil(double(wanted.width)));
    const double h = std::max(1.0, std::ceil(double(wanted.height)));
    if (withinPixelBudget(w, h)) return {float(w), float(h)};
    double scale = std::min(
        {double(kMaxPictureSide) / w, double(kMaxPictureSide) / h, std::sqrt(kMaxPicturePixels / (w * h))});
    Size fit{float(std::max(1.0, std::floor(w * scale))), float(std::max(1.0, std::floor(h * scale)))};
    // Rounding up a side of 1 can still leave the area over: take a pixel off the long side.
    while (!withinPixelBudget(fit.width, fit.height)) {
        if (fit.width >= fit.height)
            fit.width -= 1;
        else
            fit.height -= 1;
    }
    return fit;
}

} // namespace engine
