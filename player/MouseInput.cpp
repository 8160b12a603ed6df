// The player's mouse: a touch that begins and ends at the centre of what it presses.
#include "PlayerInput.h"

#include "screen/MainGameScreen.h"

#include <engine/Stage.h>
#include <engine/Widgets.h>

namespace player {

namespace {

void tapAt(engine::Vec2 point) {
    engine::Stage& stage = engine::Stage::get();
    stage.dispatchTouch(engine::TouchPhase::Began, point);
    stage.dispatchTouch(engine::TouchPhase::Ended, point);
}

class MouseInput : public PlayerInput {
public:
    bool pressButton(MainGameScreen& screen, engine::Node* node) override {
        (void)screen;
        if (!node || !node->isShownInTree()) return false;
        if (auto* button = dynamic_cast<engine::Button*>(node); button && !button->isEnabled()) return false;
        const engine::Size size = node->contentSize();
        tapAt(node->toWorldSpace({size.width / 2, size.height / 2}));
        return true;
    }
    void tapCell(MainGameScreen& screen, logic::BoardPos cell) override {
        tapAt(screen.rootNode->nodeToWorld().apply(screen.convertPosInBoardToWord(cell)));
    }
    // A click on the ad away from its "Visit" box.
    void closeAd(engine::Node& ad) override { tapAt(ad.toWorldSpace({20, 20})); }
    void pressBack() override { engine::Stage::get().dispatchKeyReleased(engine::KeyCode::Back); }
};

} // namespace

std::unique_ptr<PlayerInput> makeKeyboardInput(double keyGap);

std::unique_ptr<PlayerInput> makePlayerInput(InputKind kind, double keyGap) {
    if (kind == InputKind::Keyboard) return makeKeyboardInput(keyGap);
    return std::make_unique<MouseInput>();
}

} // namespace player
