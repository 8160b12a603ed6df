// What the desktop shows in place of an ad: a labelled panel over the whole screen with a
// "Visit" box. A click on the box reports leaving the app; a click anywhere else closes it. Its
// words fit the device: a touch screen is tapped, a mouse clicks.
#pragma once

#include <engine/Widgets.h>

#include <functional>
#include <string>

namespace ads {

class AdPlaceholder : public engine::Panel {
public:
    static constexpr const char* kNodeName = "AdPlaceholder";
    static const char* title(bool touchScreen) {
        return touchScreen ? "Advertisement \xE2\x80\x94 tap to close"
                           : "Advertisement \xE2\x80\x94 click to close";
    }
    // Above anything the game puts in a scene.
    static constexpr int kLocalZ = 1 << 30;

    static engine::RefPtr<AdPlaceholder> create(const std::string& unit, const std::string& unitId,
                                                engine::Size screen, bool touchScreen = false);
    std::function<void()> onClose;
    std::function<void()> onVisit;
    engine::Node* visitBox() const { return visit_; }
    // Covers a screen of another size (a turned frame), its words and box centred in it again.
    void fit(engine::Size screen);

protected:
    AdPlaceholder() = default;

private:
    void build(const std::string& unit, const std::string& unitId, engine::Size screen, bool touchScreen);
    engine::Node* visit_ = nullptr;
};

} // namespace ads
