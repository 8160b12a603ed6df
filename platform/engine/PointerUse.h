// Tells a hand on the mouse from the motions a window reports while the pointer rests: one of zero
// distance when the window appears under it, and jumps in window position when the window itself
// moves or changes size (full screen, restore) round a pointer that stayed where it was.
#pragma once

#include "Geometry.h"

#include <optional>

namespace engine {

class PointerUse {
public:
    // Nearer than this to where the pointer was last seen at rest is the same place.
    static constexpr float kMinDistance = 4;

    // A motion to `point` (window or frame pixels, always the same ones); true when the pointer has
    // travelled at least kMinDistance from where it rested, however slowly.
    bool moved(Vec2 point);
    // The window moved, changed size or appeared: the next motion only says where the pointer rests.
    void forgetPosition() { rest_.reset(); }

private:
    std::optional<Vec2> rest_;
};

} // namespace engine
