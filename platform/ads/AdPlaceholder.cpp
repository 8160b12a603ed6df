// The placeholder ad's nodes and its touch handling.
#include "ads/AdPlaceholder.h"

#include <engine/Input.h>
#include <engine/Text.h>

namespace ads {

namespace {
constexpr const char* kFont = "Commons/myFontBlack.ttf";
constexpr engine::Color4B kWhite{255, 255, 255, 255};

engine::RefPtr<engine::Label> makeLabel(const std::string& text, float size, engine::Vec2 at,
                                        const char* name) {
    engine::RefPtr<engine::Label> label = engine::Label::create(text, kFont, size);
    if (!label) return nullptr;
    label->setTextColor(kWhite);
    label->setPosition(at);
    label->setName(name);
    return label;
}
} // namespace

engine::RefPtr<AdPlaceholder> AdPlaceholder::create(const std::string& unit, const std::string& unitId,
                                                    engine::Size screen, bool touchScreen) {
    engine::RefPtr<AdPlaceholder> placeholder = engine::initNode(new AdPlaceholder());
    if (placeholder) placeholder->build(unit, unitId, screen, touchScreen);
    return placeholder;
}

void AdPlaceholder::build(const std::string& unit, const std::string& unitId, engine::Size screen,
                          bool touchScreen) {
    setName(kNodeName);
    setContentSize(screen);
    setAnchor({0, 0});
    setPosition(0, 0);
    setBackgroundColor({28, 32, 44});
    setOpacity(235);

    const float cx = screen.width / 2, cy = screen.height / 2;
    if (auto heading = makeLabel(title(touchScreen), 44, {cx, cy + 90}, "Title")) addChild(heading);
    if (auto detail = makeLabel("unit \"" + unit + "\" (" + unitId + ")", 24, {cx, cy + 30}, "Unit"))
        addChild(detail);

    engine::RefPtr<engine::Panel> visit = engine::Panel::create();
    visit->setName("Visit");
    visit->setBackgroundColor({60, 120, 200});
    visit->setContentSize({240, 72});
    visit->setAnchor({0.5f, 0.5f});
    visit->setPosition(cx, cy - 80);
    if (auto label = makeLabel("Visit", 32, {120, 36}, "Label")) visit->addChild(label);
    // A plain pointer: the child list owns the box, and the touch handler and visitBox() read it
    // from here.
    visit_ = visit.get();
    addChild(visit);

    // The whole screen takes the touch so nothing under the ad reacts.
    engine::RefPtr<engine::TouchListener> listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, so its end is delivered to onEnded.
    listener->onBegan = [](const engine::Touch&) { return true; };
    listener->onEnded = [this](const engine::Touch& touch) {
        engine::RefPtr<AdPlaceholder> keep(this); // a handler may take the placeholder down
        const engine::Rect box = visit_->boundingBox();
        // The box's bounds are in the placeholder's space, so the touch is converted to it first.
        // On an 800x600 screen the box is centred at (400, 220) and spans x 280 to 520, y 184 to
        // 256.
        const engine::Vec2 local = toNodeSpace(touch.location);
        if (box.contains(local)) {
            if (onVisit) onVisit();
        } else if (onClose) {
            onClose();
        }
    };
    setTouchListener(listener);
}

// Moves each child by half the size change, which keeps its offset from the centre. From 800x600
// to 600x800 the shift is (-100, 100), so the box goes from (400, 220) to (300, 320), still 80
// below the centre. The old size must be read before it is overwritten.
void AdPlaceholder::fit(engine::Size screen) {
    const engine::Size was = contentSize();
    const engine::Vec2 shift{(screen.width - was.width) / 2, (screen.height - was.height) / 2};
    setContentSize(screen);
    for (const engine::RefPtr<engine::Node>& child : children())
        child->setPosition(child->position() + shift);
}

} // namespace ads
