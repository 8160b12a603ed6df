// The player's mouse: a touch that begins and ends at the centre of what it presses.
#include "PlayerInput.h"

#include "screen/CellTap.h"
#include "screen/MainGameScreen.h"

#include <engine/Stage.h>
#include <engine/Taps.h>
#include <engine/Widgets.h>

namespace player {

namespace {

engine::Stage& stage() { return engine::Stage::get(); }

class MouseInput : public PlayerInput {
public:
    bool pressButton(MainGameScreen& screen, const engine::Node* node) override {
        (void)screen;
        // A person does not press a button that is greyed out.
        if (auto* button = dynamic_cast<const engine::Button*>(node); button && !button->isEnabled())
            return false;
        return engine::tapNode(stage(), node);
    }
    void tapCell(MainGameScreen& screen, logic::BoardPos cell) override { ::tapCell(stage(), screen, cell); }
    // A click on the ad away from its "Visit" box.
    void closeAd(engine::Node& ad) override { engine::tap(stage(), ad.toWorldSpace({20, 20})); }
    void pressBack() override { stage().dispatchKeyReleased(engine::KeyCode::Back); }
};

} // namespace

std::unique_ptr<PlayerInput> makeKeyboardInput(double keyGap);
std::unique_ptr<PlayerInput> makeControllerInput(double keyGap, std::string& error);

std::unique_ptr<PlayerInput> makePlayerInput(InputKind kind, double keyGap, std::string& error) {
    if (kind == InputKind::Keyboard) return makeKeyboardInput(keyGap);
    if (kind == InputKind::Controller) return makeControllerInput(keyGap, error);
    return std::make_unique<MouseInput>();
}

} // namespace player
