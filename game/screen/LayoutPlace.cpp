// The layout's offset in the visible area.
#include "screen/LayoutPlace.h"

#include "app/DesignResolution.h"
#include "screen/MainGameScreen.h"

namespace {
// Windows of the wide band (kWideRatio) put x = 682 of the layout at the centre.
constexpr float kLayoutCentreX = 682;
} // namespace

engine::Vec2 layoutOffsetFor(engine::Size visible) {
    if (visible.width < visible.height)
        return {(visible.width - kUprightWidth) / 2, (visible.height - kUprightHeight) / 2};
    if (visible.width / visible.height >= kWideRatio) return {visible.width / 2 - kLayoutCentreX, 0};
    return {0, 0};
}

engine::Vec2 windowCentreInLayout(const MainGameScreen& screen) {
    const engine::Vec2 offset = screen.getRootNode() ? screen.getRootNode()->position() : engine::Vec2{};
    return engine::Vec2{screen.getWinSize().width / 2, screen.getWinSize().height / 2} - offset;
}
