// Game controllers as the keys of keyboard play: the d-pad and the left stick are the arrows (held,
// they repeat), A is Enter, B the back key, Start is P, the shoulder buttons Tab and Shift+Tab.
// The backend reports buttons and the stick; the stage turns them into key presses here, so a
// controller reaches the game through exactly the path the keys take.
#pragma once

#include "Geometry.h"
#include "Input.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};

// The key a button stands for; Unknown for the buttons the game leaves alone.
KeyCode keyForPadButton(PadButton button);
// The button that stands for a key; none for a key no button gives.
std::optional<PadButton> padButtonForKey(KeyCode key);

class PadKeys {
public:
    // A held direction repeats after this, then at this interval (about a keyboard's own rate).
    static constexpr double kRepeatDelay = 0.4;
    static constexpr double kRepeatInterval = 0.1;
    // The stick counts as pushed beyond this share of its travel, and as let go below the second.
    static constexpr float kStickPush = 0.5f;
    static constexpr float kStickLetGo = 0.3f;
    // A held arrow gives way to another only when the stick points this much further along it.
    static constexpr float kStickSwitch = 0.3f;

    // Where the keys go: a press (first or repeated), or a release.
    using Emit = std::function<void(KeyCode, KeyPhase)>;
    explicit PadKeys(Emit emit) : emit_(std::move(emit)) {}

    void button(PadButton button, bool down);
    // The left stick of controller `pad`, each axis from -1 to 1, y up.
    void stick(int pad, Vec2 position);
    // Time passes with a direction held: its repeats.
    void advance(double seconds);
    // A controller went away: its stick's arrow and a repeating arrow are released.
    void unplugged(int pad);
    // A direction is held, so repeats are due as time passes.
    bool repeating() const { return repeating_ != KeyCode::Unknown; }
    // Everything let go without a word (a new run).
    void reset();

private:
    struct Stick {
        int pad;
        KeyCode held;
    };
    void pressed(KeyCode key);
    void released(KeyCode key);
    Stick& stickOf(int pad);

    Emit emit_;
    KeyCode repeating_ = KeyCode::Unknown;
    double heldFor_ = 0;
    double nextRepeat_ = 0;
    std::vector<Stick> sticks_;
};

} // namespace engine
