// Real pointer use: the distance from where the pointer rested.
#include "PointerUse.h"

namespace engine {

bool PointerUse::moved(Vec2 point) {
    if (!rest_) {
        rest_ = point;
        return false;
    }
    const float dx = point.x - rest_->x, dy = point.y - rest_->y;
    if (dx * dx + dy * dy < kMinDistance * kMinDistance) return false;
    rest_ = point;
    return true;
}

} // namespace engine
