#include "SingleTouch.h"

namespace engine {

namespace {
// A cancelled touch has no place: the game lets go of it wherever it was.
constexpr Vec2 kNowhere{-1, -1};
} // namespace

SingleTouch::Events SingleTouch::down(int64_t id, Vec2 at) {
    Events out;
    if (holder_ == id) return out; // a second press of the same finger or button
    if (holder_) out.add(TouchPhase::Cancelled, kNowhere);
    holder_ = id;
    out.add(TouchPhase::Began, at);
    return out;
}

SingleTouch::Events SingleTouch::moved(int64_t id, Vec2 at) {
    Events out;
    if (holder_ == id) out.add(TouchPhase::Moved, at);
    return out;
}

SingleTouch::Events SingleTouch::up(int64_t id, Vec2 at) {
    Events out;
    if (holder_ != id) return out; // a finger that was taken over, or never held the touch
    holder_.reset();
    out.add(TouchPhase::Ended, at);
    return out;
}

SingleTouch::Events SingleTouch::cancel() {
    Events out;
    if (!holder_) return out;
    holder_.reset();
    out.add(TouchPhase::Cancelled, kNowhere);
    return out;
}

} // namespace engine
