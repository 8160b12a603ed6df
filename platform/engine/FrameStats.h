// The frame statistics display: frames per second and draw calls in the frame's bottom-left
// corner, drawn with plain rectangles so it needs no font or image.
#pragma once

#include "Geometry.h"
#include "Renderer.h"

namespace engine {

class FrameStats {
public:
    // Call once per frame after the scene is drawn; `now` is the backend's clock in seconds.
    void draw(Renderer& renderer, Size framePixels, double now);
    double fps() const { return fps_; }

private:
    double windowStart_ = -1;
    unsigned framesInWindow_ = 0;
    double fps_ = 0;
    unsigned lastCalls_ = 0;
};

} // namespace engine
