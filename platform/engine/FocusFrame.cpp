// The focus frame's geometry and drawing: filled strips, so every renderer draws it exactly.
#include "FocusFrame.h"

#include "Renderer.h"

#include <algorithm>

namespace engine {

namespace {
// How much of each side a corner bracket covers.
constexpr float kBracketShare = 0.3f;
} // namespace

RefPtr<FocusFrame> FocusFrame::create() { return initNode(new FocusFrame()); }

// Grows the area by the thickness on each side, and the zero anchor makes the position the box's
// lower-left corner. An area at (10, 20) of 100 x 50 with thickness 4 gives position (6, 16) and
// size 108 x 58. area() undoes exactly this sum, so change the two together.
void FocusFrame::surround(const Rect& area, Shape shape, Color4B color, float thickness) {
    shape_ = shape;
    color_ = color;
    thickness_ = thickness;
    setAnchor({0, 0});
    setPosition(area.origin.x - thickness, area.origin.y - thickness);
    setContentSize({area.size.width + 2 * thickness, area.size.height + 2 * thickness});
}

Rect FocusFrame::area() const {
    const Size s = contentSize();
    return {position().x + thickness_, position().y + thickness_, s.width - 2 * thickness_,
            s.height - 2 * thickness_};
}

void FocusFrame::strip(Renderer& renderer, const Affine& m, float x, float y, float w, float h) const {
    // Fades the colour's own alpha by the node's opacity, rounding down: 200 at opacity 128 gives
    // 100.
    renderer.fillRect({w, h}, m * Affine::translation(x, y),
                      {color_.r, color_.g, color_.b, static_cast<uint8_t>(color_.a * opacity() / 255)});
}

void FocusFrame::draw(Renderer& renderer, const Affine& m) {
    const Size s = contentSize();
    const float t = thickness_;
    if (s.width <= 2 * t || s.height <= 2 * t) return;
    if (shape_ == Shape::Ring) {
        strip(renderer, m, 0, 0, s.width, t);
        strip(renderer, m, 0, s.height - t, s.width, t);
        // The sides stop short of the top and bottom strips: overlapping corners would show darker
        // in a translucent colour.
        strip(renderer, m, 0, t, t, s.height - 2 * t);
        strip(renderer, m, s.width - t, t, t, s.height - 2 * t);
        return;
    }
    // An arm is 30% of its side but at least two thicknesses: at thickness 4, a side of 20 gets 8,
    // not 6.
    const float w = std::max(2 * t, s.width * kBracketShare), h = std::max(2 * t, s.height * kBracketShare);
    for (const float x : {0.0f, s.width - w}) {
        strip(renderer, m, x, 0, w, t);
        strip(renderer, m, x, s.height - t, w, t);
    }
    for (const float y : {t, s.height - h}) {
        strip(renderer, m, 0, y, t, h - t);
        strip(renderer, m, s.width - t, y, t, h - t);
    }
}

} // namespace engine
