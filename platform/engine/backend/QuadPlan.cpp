// The draw-call choice for textured quads (pure arithmetic, tested without SDL).
#include "QuadPlan.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kTolerance = 1e-4f; // relative: well below a pixel on any screen we target
constexpr double kDegrees = 57.29577951308232;
} // namespace

QuadPlan planQuad(Vec2 topLeft, Vec2 xEdge, Vec2 yEdge, bool noTurns) {
    QuadPlan plan;
    const float lx = xEdge.length(), ly = yEdge.length();
    if (lx < 1e-6f || ly < 1e-6f) return plan;
    const float tol = kTolerance * std::max(lx, ly);

    if (std::fabs(xEdge.y) <= tol && std::fabs(yEdge.x) <= tol) {
        plan.kind = QuadPlan::Kind::Copy;
        plan.w = std::fabs(xEdge.x);
        plan.h = std::fabs(yEdge.y);
        plan.flipH = xEdge.x < 0;
        plan.flipV = yEdge.y < 0;
        plan.x = std::min(topLeft.x, topLeft.x + xEdge.x);
        plan.y = std::min(topLeft.y, topLeft.y + yEdge.y);
        return plan;
    }

    const float dot = xEdge.x * yEdge.x + xEdge.y * yEdge.y;
    if (!noTurns && std::fabs(dot) <= kTolerance * lx * ly) {
        // Orthogonal edges: a rotation, possibly of a mirrored picture. The copy mirrors before
        // it turns, so a mirrored quad turns by the angle of the reversed x edge.
        const float cross = xEdge.x * yEdge.y - xEdge.y * yEdge.x;
        plan.kind = QuadPlan::Kind::Rotated;
        plan.flipH = cross < 0;
        plan.angle =
            plan.flipH ? std::atan2(-xEdge.y, -xEdge.x) * kDegrees : std::atan2(xEdge.y, xEdge.x) * kDegrees;
        const Vec2 centre = topLeft + (xEdge + yEdge) * 0.5f;
        plan.w = lx;
        plan.h = ly;
        plan.x = centre.x - lx / 2;
        plan.y = centre.y - ly / 2;
        return plan;
    }

    plan.kind = QuadPlan::Kind::Geometry;
    plan.corners[0] = topLeft;
    plan.corners[1] = topLeft + xEdge;
    plan.corners[2] = topLeft + xEdge + yEdge;
    plan.corners[3] = topLeft + yEdge;
    return plan;
}

FrameQuad frameQuad(Size local, const Affine& m) {
    const Vec2 top = m.apply({0, local.height});
    return {top, m.apply({local.width, local.height}) - top, m.apply({0, 0}) - top};
}

FrameQuad frameQuadTurned(Size local, const Affine& m) {
    // Turned clockwise, the picture's bottom-left corner is the stored region's top-left; the
    // region's x runs up the picture and its y runs to the picture's right.
    const Vec2 bottomLeft = m.apply({0, 0});
    return {bottomLeft, m.apply({0, local.height}) - bottomLeft, m.apply({local.width, 0}) - bottomLeft};
}

} // namespace engine
