// The dialogs' shared look.
#include "screen/DialogStyle.h"

namespace dialog {

namespace {
constexpr uint8_t kDimOpacity = 153;
}

engine::RefPtr<engine::Panel> dimmingPanel(engine::Size window) {
    engine::RefPtr<engine::Panel> panel = engine::Panel::create();
    panel->setBackgroundColor({0, 0, 0});
    panel->setTouchEnabled(true);
    panel->setOpacity(kDimOpacity);
    panel->setAnchor({0.5f, 0.5f});
    panel->setContentSize({window.width * 3, window.height * 3});
    // The anchor is the centre, so an 800 by 600 window puts the centre at (-400, -300). The panel
    // then spans x from -1600 to 800 and y from -1200 to 600 in its parent's space.
    panel->setPosition(-window.width / 2, -window.height / 2);
    return panel;
}

engine::RefPtr<engine::Label> label(const char* text, float size, engine::Color4B color) {
    engine::RefPtr<engine::Label> made = engine::Label::create(text, kFont, size);
    made->setTextColor(color);
    return made;
}

} // namespace dialog
