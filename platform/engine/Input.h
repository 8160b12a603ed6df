// Touch and key input: phases, the single-touch listener and key codes.
#pragma once

#include "Geometry.h"
#include "Ref.h"

#include <functional>

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// For logs and test traces.
constexpr const char* touchPhaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Cancelled:
        return "cancelled";
    }
    return "?";
}

enum class KeyCode {
    Unknown,
    Back, // Escape on a keyboard, the back key on a phone
    F11,
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
    Tab,
    BackTab, // Shift+Tab
    P,
    Other,
};

// A key held down reports itself again at the keyboard's repeat rate.
enum class KeyRepeat { First, Repeat };
// What a key hook sees.
enum class KeyPhase { Pressed, Repeated, Released };

// Where a touch comes from: the mouse (or a finger), or the keyboard pressing what has the focus.
enum class TouchSource { Pointer, Keys };

struct Touch {
    Vec2 location;      // design coordinates, origin bottom-left, y up
    Vec2 startLocation; // where the touch began
};

// Single-touch listener. The node it is attached to sets its priority: listeners on nodes drawn on
// top are asked first. A listener whose began callback returns true claims the touch and receives
// its moved/ended/cancelled events; with swallowing on, no listener below sees the touch.
class TouchListener : public RefCounted {
public:
    static RefPtr<TouchListener> create() { return adopt(new TouchListener()); }

    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool swallows() const { return swallow_; }
    void setSwallowTouches(bool on) { swallow_ = on; }
    // The node the listener is attached to; null once detached or once the node is gone.
    Node* owner() const;

private:
    friend class Node;
    TouchListener() = default;
    bool enabled_ = true;
    bool swallow_ = false;
    WeakPtr<Node> owner_;
};

} // namespace engine
