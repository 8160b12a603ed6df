// The game takes one touch at a time; a phone gives several fingers, a desktop a mouse as well.
// The newest finger (or the mouse button) takes the touch over and the one it held is cancelled,
// so a thumb resting on the glass never blocks the tap of another finger.
#pragma once

#include "../Input.h"

#include <array>
#include <cstdint>
#include <optional>

namespace engine {

class SingleTouch {
public:
    // The mouse's own id; fingers use the ids the system gives them.
    static constexpr int64_t kMouse = -1;

    struct Event {
        TouchPhase phase;
        Vec2 at;
    };
    // What the game is told, in order: at most a cancel of the touch taken over and one more.
    struct Events {
        std::array<Event, 2> list{};
        int count = 0;
        void add(TouchPhase phase, Vec2 at) { list[static_cast<size_t>(count++)] = {phase, at}; }
    };

    Events down(int64_t id, Vec2 at);
    Events moved(int64_t id, Vec2 at);
    Events up(int64_t id, Vec2 at);
    // The window lost the input (hidden, focus gone): the touch held, if any, is cancelled.
    Events cancel();
    bool active() const { return holder_.has_value(); }
    bool heldBy(int64_t id) const { return holder_ == id; }

private:
    std::optional<int64_t> holder_;
};

} // namespace engine
