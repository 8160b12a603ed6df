// The view: frame size in pixels, design resolution and its fit policy, pixel <-> design conversion.
#pragma once

#include "Geometry.h"
#include "Ref.h"

#include <string>

namespace engine {

enum class FitPolicy {
    ExactFit,    // independent x and y factors; the picture may be stretched
    FixedHeight, // both axes scale by frame height / design height; the design width widens to fit
    FixedWidth,  // both axes scale by frame width / design width; the design height grows to fit
    ShowAll,     // one factor for both axes, the largest that shows the whole design area; the
                 // picture is centred with black bars on the sides it does not fill
};

class View : public RefCounted {
public:
    // The frame size is the one the stage was started with (window or headless surface).
    static RefPtr<View> create(std::string title, Size framePixels);

    const std::string& title() const { return title_; }
    Size frameSize() const { return frame_; }
    void setFrameSize(Size s);

    void setDesignResolution(float width, float height, FitPolicy policy);
    FitPolicy policy() const { return policy_; }
    // The design size as set, widened (or heightened) by the fixed policies; equals the visible size.
    Size designSize() const { return design_; }
    Size visibleSize() const { return design_; }
    // Frame pixels per design unit.
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

    // Where the design area lies in the frame, in pixels (the whole frame but with ShowAll).
    Rect picture() const;

    // Pixels have y down from the top-left corner; design units have y up from the bottom-left.
    Vec2 frameToDesign(Vec2 px) const;
    Vec2 designToFrame(Vec2 p) const;
    Affine designToFrameTransform() const;

private:
    View(std::string title, Size frame);
    void recompute();
    std::string title_;
    Size frame_;
    Size requested_;
    Size design_;
    FitPolicy policy_ = FitPolicy::ExactFit;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 offset_; // the picture's top-left corner in frame pixels
};

} // namespace engine
