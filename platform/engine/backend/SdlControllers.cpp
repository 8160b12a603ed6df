// Game controllers through SDL's game-controller API: hot-plugged ones, and virtual ones whose
// buttons come back through SDL's own event queue.
#include "SdlBackend.h"

#include "../Log.h"

namespace engine {

namespace {

// Carries input both ways between SDL's controllers and the engine's pad events. Opened
// controllers sit in controllers_ under their SDL instance id; handleControllerEvent adds and
// removes them and passes buttons and the left stick to the sink. A virtual pad writes into an SDL
// virtual joystick, so its input comes back through that same handler. startControllers has to
// succeed before a virtual joystick is attached, and the shared alive_ flag lets a pad outlive the
// backend.
std::optional<PadButton> padButtonFrom(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DpadRight;
    default:
        return std::nullopt;
    }
}

// The inverse of padButtonFrom. A virtual press goes out through this switch and comes back
// through the other, so a button added to one needs its case in the other, or the press is dropped
// on return.
SDL_GameControllerButton sdlButton(PadButton button) {
    switch (button) {
    case PadButton::A:
        return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B:
        return SDL_CONTROLLER_BUTTON_B;
    case PadButton::X:
        return SDL_CONTROLLER_BUTTON_X;
    case PadButton::Y:
        return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::Back:
        return SDL_CONTROLLER_BUTTON_BACK;
    case PadButton::Guide:
        return SDL_CONTROLLER_BUTTON_GUIDE;
    case PadButton::Start:
        return SDL_CONTROLLER_BUTTON_START;
    case PadButton::LeftStick:
        return SDL_CONTROLLER_BUTTON_LEFTSTICK;
    case PadButton::RightStick:
        return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    case PadButton::LeftShoulder:
        return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RightShoulder:
        return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::DpadUp:
        return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DpadDown:
        return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DpadLeft:
        return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DpadRight:
        return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    // Reached only by a value outside the cases above. With no default label, a compiler can still
    // warn about an enumerator left out.
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// Sint16 has one more step below zero than above, so each sign has its own divisor: -32768 gives
// exactly -1 and 32767 exactly 1.
float axisShare(Sint16 value) { return value < 0 ? float(value) / 32768.0f : float(value) / 32767.0f; }

// The inverse of axisShare. Clamping comes first because converting a float beyond Sint16's range
// is undefined: 2 becomes 1 and then 32767, while 0.5 gives 16383.5, cut to 16383.
Sint16 axisValue(float share) {
    const float s = share < -1 ? -1 : share > 1 ? 1 : share;
    return Sint16(s < 0 ? s * 32768.0f : s * 32767.0f);
}

// The device index of a joystick now: indices shift as others come and go, instance ids do not.
int deviceIndexOf(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

// Holds its own open handle on the joystick, apart from the controller handle kept in
// controllers_. While *alive_ is false no method touches SDL, as joystick_ may then dangle.
class SdlVirtualPad : public VirtualPad {
public:
    SdlVirtualPad(SDL_Joystick* joystick, std::shared_ptr<bool> alive)
        : joystick_(joystick), id_(SDL_JoystickInstanceID(joystick)), alive_(std::move(alive)) {}
    ~SdlVirtualPad() override {
        if (!*alive_) return; // SDL's controllers went with the backend
        SDL_JoystickClose(joystick_);
        // Detaching takes a device index, so it is looked up afresh from the id: the one from
        // attaching may have shifted since. A joystick already gone gives -1 and is skipped.
        if (const int index = deviceIndexOf(id_); index >= 0) SDL_JoystickDetachVirtual(index);
    }
    void setButton(PadButton button, bool down) override {
        // This only stores the state; SDL turns it into an event at its next joystick update. A
        // press and release between two updates therefore go unheard.
        if (*alive_) SDL_JoystickSetVirtualButton(joystick_, sdlButton(button), down ? 1 : 0);
    }
    void setStick(Vec2 position) override {
        if (!*alive_) return;
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, axisValue(position.x));
        // SDL's y axis grows downwards and the engine's upwards. A position of y = 1 is stored as
        // -32768, read back as -1, and negated to 1 again in handleControllerEvent.
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, axisValue(-position.y));
    }

private:
    SDL_Joystick* joystick_;
    SDL_JoystickID id_;
    std::shared_ptr<bool> alive_;
};

} // namespace

bool SdlBackend::startControllers(std::string& error) {
    // Makes repeated calls harmless, which plugVirtualPad relies on: it calls this for each pad.
    if (subsystems_ & SDL_INIT_GAMECONTROLLER) return true;
    if (kind_ != BackendKind::Window) {
        // Headless there is nobody at a controller: only virtual ones count, and they are heard with
        // no window in focus (the offscreen one never has it).
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start SDL's game controllers: ") + SDL_GetError();
        return false;
    }
    // Recorded only after success, so a failed start can be tried again.
    subsystems_ |= SDL_INIT_GAMECONTROLLER;
    return true;
}

void SdlBackend::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (kind_ != BackendKind::Window && !SDL_JoystickIsVirtual(deviceIndex)) return;
    // The id is the key because button, axis and removal events name a controller by it, not by
    // its index.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const auto& c : controllers_)
        if (c.first == id) return; // opened when it was plugged in here
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log("game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    // SDL may know no name and return null, which must not reach %s.
    log("game controller: %s", SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "?");
    controllers_.emplace_back(id, controller);
}

void SdlBackend::closeController(SDL_JoystickID id) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        // An id that was never opened, such as a physical controller's when headless, falls
        // through the loop without effect. After the erase the iterator is invalid, hence the
        // immediate return.
        if (it->first != id) continue;
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        return;
    }
}

void SdlBackend::handleControllerEvent(const SDL_Event& e, BackendEvents& sink) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        openController(e.cdevice.which); // a device index
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeController(e.cdevice.which); // an instance id
        sink.onPadUnplugged(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Buttons with no PadButton counterpart are dropped. The sink gets no controller id here,
        // so presses from several controllers are merged.
        if (const std::optional<PadButton> b = padButtonFrom(e.cbutton.button))
            sink.onPadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        // An event reports one axis, but the sink takes a whole position, so either left-stick
        // axis makes both be read from the controller. Triggers and the right stick are ignored.
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
        for (const auto& c : controllers_) {
            if (c.first != e.caxis.which) continue;
            const float x = axisShare(SDL_GameControllerGetAxis(c.second, SDL_CONTROLLER_AXIS_LEFTX));
            const float y = axisShare(SDL_GameControllerGetAxis(c.second, SDL_CONTROLLER_AXIS_LEFTY));
            // The instance id identifies the stick, the same number onPadUnplugged gets when that
            // controller leaves.
            sink.onPadStick(int(c.first), {x, -y});
        }
        break;
    }
    default:
        break;
    }
}

std::unique_ptr<VirtualPad> SdlBackend::plugVirtualPad(std::string& error) {
    if (!startControllers(error)) return nullptr;
    // Its presses are the program's own: heard whether or not the window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // The full SDL counts let setButton and setStick use SDL's controller enum values directly as
    // joystick button and axis numbers.
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Vorrel virtual controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        error = std::string("cannot plug in a virtual controller: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        error = std::string("cannot open the virtual controller: ") + SDL_GetError();
        // Without this, a failed open would leave an attached device that no VirtualPad would ever
        // detach.
        SDL_JoystickDetachVirtual(index);
        return nullptr;
    }
    // Open as a controller now, so that its first button is heard in the next poll; the
    // device-added event that follows finds it open.
    openController(index);
    return std::make_unique<SdlVirtualPad>(joystick, alive_);
}

} // namespace engine
