// Picks the cheapest draw call that renders a textured quad exactly: a plain copy for axis-aligned
// quads (flips allowed), a rotating copy for turned ones, textured triangles only for shear.
#pragma once

#include "../Geometry.h"

namespace engine {

struct QuadPlan {
    enum class Kind {
        Empty,    // degenerate: nothing to draw
        Copy,     // dst rectangle, optional flips, no rotation
        Rotated,  // dst rectangle turned `angle` degrees clockwise about its centre, optional flip
        Geometry, // two triangles through `corners`
    };
    Kind kind = Kind::Empty;
    float x = 0, y = 0, w = 0, h = 0; // dst rectangle in frame pixels (before rotation)
    double angle = 0;
    bool flipH = false, flipV = false;
    // Frame positions of the source's top-left, top-right, bottom-right and bottom-left corners.
    Vec2 corners[4];
};

// `topLeft` is where the source's top-left corner lands in the frame; `xEdge` and `yEdge` are the
// frame vectors along the source's full width and full height.
// `noTurns`: a turned quad becomes triangles (for renderers whose turning copy is slow).
QuadPlan planQuad(Vec2 topLeft, Vec2 xEdge, Vec2 yEdge, bool noTurns = false);

// The frame parallelogram of a local rectangle (0, 0)-(size) whose top edge is at local y = height.
struct FrameQuad {
    Vec2 topLeft, xEdge, yEdge;
};
FrameQuad frameQuad(Size local, const Affine& localToFrame);
// The same for a source stored turned 90 degrees clockwise in its atlas: the quad of the stored
// (turned) region, whose width runs along the picture's height.
FrameQuad frameQuadTurned(Size local, const Affine& localToFrame);

} // namespace engine
