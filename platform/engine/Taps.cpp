// Taps and key strikes through the stage's input path.
#include "Taps.h"

#include "Stage.h"

namespace engine {

void tap(Stage& stage, Vec2 p) {
    stage.dispatchTouch(TouchPhase::Began, p);
    // The touch ends at the point where it began, with no moved phase between, so it is over
    // before this returns.
    stage.dispatchTouch(TouchPhase::Ended, p);
}

Vec2 centreOf(const Node& node) {
    const Size s = node.contentSize();
    // A node 80 by 40 gives (40, 20) in its own space before the conversion.
    return node.toWorldSpace({s.width / 2, s.height / 2});
}

void strikeKey(Stage& stage, KeyCode key) {
    stage.onKeyPressed(key, KeyRepeat::First);
    stage.onKeyReleased(key);
}

bool tapNode(Stage& stage, const Node* node) {
    if (!node || !node->isShownInTree()) return false;
    tap(stage, centreOf(*node));
    return true;
}

} // namespace engine
