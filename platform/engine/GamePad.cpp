// Controller buttons and the stick to keys, with the repeat of a held direction.
#include "GamePad.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool isDirection(KeyCode key) {
    return key == KeyCode::Left || key == KeyCode::Right || key == KeyCode::Up || key == KeyCode::Down;
}

// How far the stick points towards a direction's key.
float along(Vec2 p, KeyCode key) {
    switch (key) {
    case KeyCode::Left:
        return -p.x;
    case KeyCode::Right:
        return p.x;
    case KeyCode::Up:
        return p.y;
    case KeyCode::Down:
        return -p.y;
    default:
        return 0;
    }
}

KeyCode dominant(Vec2 p) {
    if (std::fabs(p.x) >= std::fabs(p.y)) return p.x < 0 ? KeyCode::Left : KeyCode::Right;
    return p.y < 0 ? KeyCode::Down : KeyCode::Up;
}

} // namespace

KeyCode keyForPadButton(PadButton button) {
    switch (button) {
    case PadButton::A:
        return KeyCode::Enter;
    case PadButton::B:
        return KeyCode::Back;
    case PadButton::Start:
        return KeyCode::P;
    case PadButton::LeftShoulder:
        return KeyCode::BackTab;
    case PadButton::RightShoulder:
        return KeyCode::Tab;
    case PadButton::DpadUp:
        return KeyCode::Up;
    case PadButton::DpadDown:
        return KeyCode::Down;
    case PadButton::DpadLeft:
        return KeyCode::Left;
    case PadButton::DpadRight:
        return KeyCode::Right;
    default:
        return KeyCode::Unknown;
    }
}

std::optional<PadButton> padButtonForKey(KeyCode key) {
    for (PadButton b :
         {PadButton::A, PadButton::B, PadButton::Start, PadButton::LeftShoulder, PadButton::RightShoulder,
          PadButton::DpadUp, PadButton::DpadDown, PadButton::DpadLeft, PadButton::DpadRight})
        if (keyForPadButton(b) == key) return b;
    return std::nullopt;
}

void PadKeys::pressed(KeyCode key) {
    if (isDirection(key)) {
        repeating_ = key;
        heldFor_ = 0;
        nextRepeat_ = kRepeatDelay;
    }
    emit_(key, KeyPhase::Pressed);
}

void PadKeys::released(KeyCode key) {
    if (key == repeating_) repeating_ = KeyCode::Unknown;
    emit_(key, KeyPhase::Released);
}

void PadKeys::button(PadButton button, bool down) {
    const KeyCode key = keyForPadButton(button);
    if (key == KeyCode::Unknown) return;
    if (down)
        pressed(key);
    else
        released(key);
}

PadKeys::Stick& PadKeys::stickOf(int pad) {
    for (Stick& s : sticks_)
        if (s.pad == pad) return s;
    sticks_.push_back({pad, KeyCode::Unknown});
    return sticks_.back();
}

// A pushed stick is one arrow: the axis it points along most. It stays that arrow until it is let go
// below kStickLetGo, or pushed clearly further (kStickSwitch) along another, so a wobble near the
// edge of the dead zone or round a diagonal does not chatter.
void PadKeys::stick(int pad, Vec2 position) {
    Stick& s = stickOf(pad);
    KeyCode want = KeyCode::Unknown;
    const KeyCode most = dominant(position);
    const bool pushed = along(position, most) >= kStickPush;
    if (s.held != KeyCode::Unknown && along(position, s.held) >= kStickLetGo &&
        !(pushed && along(position, most) >= along(position, s.held) + kStickSwitch))
        want = s.held;
    else if (pushed)
        want = most;
    if (want == s.held) return;
    const KeyCode was = s.held;
    s.held = want;
    if (was != KeyCode::Unknown) released(was);
    if (want != KeyCode::Unknown) pressed(want);
}

void PadKeys::advance(double seconds) {
    if (repeating_ == KeyCode::Unknown) return;
    heldFor_ += seconds;
    // One repeat a step at most: a long frame does not burst.
    if (heldFor_ < nextRepeat_) return;
    nextRepeat_ += kRepeatInterval;
    if (nextRepeat_ <= heldFor_) nextRepeat_ = heldFor_ + kRepeatInterval;
    emit_(repeating_, KeyPhase::Repeated);
}

void PadKeys::unplugged(int pad) {
    for (Stick& s : sticks_) {
        if (s.pad != pad || s.held == KeyCode::Unknown) continue;
        const KeyCode was = s.held;
        s.held = KeyCode::Unknown;
        released(was);
    }
    sticks_.erase(
        std::remove_if(sticks_.begin(), sticks_.end(), [pad](const Stick& s) { return s.pad == pad; }),
        sticks_.end());
    // Its d-pad may have been held too: nothing that went away goes on repeating.
    if (repeating_ != KeyCode::Unknown) released(repeating_);
}

void PadKeys::reset() {
    repeating_ = KeyCode::Unknown;
    sticks_.clear();
}

} // namespace engine
