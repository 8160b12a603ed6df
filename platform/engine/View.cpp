// Design resolution and coordinate conversion.
#include "View.h"

#include "Redraw.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Fits a design area into a pixel frame. Both setters run recompute, which turns the frame,
// requested size and policy into a design size, two scales and an offset; the conversions only
// read those results. The requested size is stored apart from the design size, which the fixed
// policies alter, so each recompute starts from what was asked for.
RefPtr<View> View::create(std::string title, Size framePixels) {
    return adopt(new View(std::move(title), framePixels));
}

View::View(std::string title, Size frame)
    : title_(std::move(title)), frame_(frame), requested_(frame), design_(frame) {}

void View::setFrameSize(Size s) {
    frame_ = s;
    recompute();
}

void View::setDesignResolution(float width, float height, FitPolicy policy) {
    requested_ = {width, height};
    policy_ = policy;
    recompute();
}

void View::recompute() {
    RedrawMark::raiseWhole(); // every draw lands elsewhere
    // An empty size would mean dividing by zero, so the last usable scales, offset and design size
    // stay in force.
    if (requested_.width <= 0 || requested_.height <= 0 || frame_.width <= 0 || frame_.height <= 0) return;
    offset_ = {};
    if (policy_ == FitPolicy::ExactFit) {
        design_ = requested_;
        scaleX_ = frame_.width / requested_.width;
        scaleY_ = frame_.height / requested_.height;
    } else if (policy_ == FitPolicy::ShowAll) {
        design_ = requested_;
        // A 400x300 design in a 1000x600 frame has factors 2.5 and 2; taking 2 leaves 100-pixel
        // bars left and right.
        const float s = std::min(frame_.width / requested_.width, frame_.height / requested_.height);
        scaleX_ = scaleY_ = s;
        offset_ = {(frame_.width - requested_.width * s) / 2, (frame_.height - requested_.height * s) / 2};
    } else if (policy_ == FitPolicy::FixedWidth) {
        const float s = frame_.width / requested_.width;
        scaleX_ = scaleY_ = s;
        const double h = static_cast<double>(frame_.height) * requested_.width / frame_.width;
        design_ = {requested_.width, static_cast<float>(std::ceil(h - 1e-9))};
    } else {
        const float s = frame_.height / requested_.height;
        scaleX_ = scaleY_ = s;
        // frame width / scale, in double so that exact quotients are not pushed up by rounding
        const double w = static_cast<double>(frame_.width) * requested_.height / frame_.height;
        // Rounded up so the design area is not narrower than the frame: height 320 in a 1000x750
        // frame gives 426.67, so 427.
        design_ = {static_cast<float>(std::ceil(w - 1e-9)), requested_.height};
    }
}

Rect View::picture() const {
    return {offset_.x, offset_.y, frame_.width - 2 * offset_.x, frame_.height - 2 * offset_.y};
}

Vec2 View::frameToDesign(Vec2 px) const {
    return {(px.x - offset_.x) / scaleX_, (frame_.height - offset_.y - px.y) / scaleY_};
}

Vec2 View::designToFrame(Vec2 p) const {
    return {p.x * scaleX_ + offset_.x, frame_.height - offset_.y - p.y * scaleY_};
}

Affine View::designToFrameTransform() const {
    // The mapping of designToFrame as a matrix; the two must change together.
    return {scaleX_, 0, 0, -scaleY_, offset_.x, frame_.height - offset_.y};
}

} // namespace engine
