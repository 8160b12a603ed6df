// The frame statistics display: frames drawn per second, and the draw calls and covered area (per
// cent of the frame) of the last drawn scene, each labelled (FPS, DRAWS, AREA), in the frame's
// bottom-left corner, drawn with plain rectangles so it needs no font or image.
#pragma once

#include "Geometry.h"
#include "Renderer.h"

namespace engine {

class FrameStats {
public:
    // Once per update step, before the stage decides whether to draw; `now` is the backend's clock
    // in seconds. True when the frames-per-second figure shown has changed, so the display itself
    // needs a frame.
    bool step(double now);
    // A frame is drawn this step; its scene made `calls` draws covering `area` frame pixels.
    void noteDrawn(unsigned calls, double area, Size framePixels);
    // `outputScale`: output pixels per frame pixel, so the figures are sized for what is seen.
    void draw(Renderer& renderer, Size framePixels, float outputScale = 1) const;
    // The frame pixels the display covers.
    PixelRect panel(Size framePixels, float outputScale = 1) const;
    double fps() const { return fps_; }
    unsigned calls() const { return calls_; }
    unsigned areaPercent() const { return areaPercent_; }

private:
    double windowStart_ = -1;
    unsigned drawnInWindow_ = 0;
    double fps_ = 0;
    unsigned calls_ = 0;
    unsigned areaPercent_ = 0;
};

} // namespace engine
