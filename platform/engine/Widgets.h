// Widgets: button, progress bar and layout panel.
#pragma once

#include "Input.h"
#include "Node.h"
#include "Sprite.h"
#include "Text.h"

#include <functional>
#include <string>

namespace engine {

class Button : public Node {
public:
    using Handler = std::function<void(Node* sender, TouchPhase phase)>;
    // Images by file name; pressed and disabled may be empty (the normal image is used).
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = {},
                                 const std::string& disabled = {});

    // Replaces the previous handler. Began when pressed, Moved while dragged, Ended when released
    // on the button, Cancelled when released elsewhere. The button stays alive during the call.
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void setPressedZoom(bool on) { zoom_ = on; }
    bool pressedZoom() const { return zoom_; }
    // A disabled or hidden button takes no touch.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_; }
    void setTitle(const std::string& text, const TextOptions& options);
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;
    // True when the design point lies on the button's content rectangle.
    bool hit(Vec2 worldPoint) const;

protected:
    Button();
    SpriteFrame normal_, pressedImage_, disabled_;
    Handler handler_;
    bool zoom_ = false, enabled_ = true, pressed_ = false;
    float baseScaleX_ = 1, baseScaleY_ = 1;
    RefPtr<Label> title_;
};

class ProgressBar : public Node {
public:
    static RefPtr<ProgressBar> create(const std::string& image);
    // Stored as given; drawn clamped to 0..100.
    void setPercent(float p) { percent_ = p; }
    float percent() const { return percent_; }
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;

protected:
    ProgressBar();
    SpriteFrame image_;
    float percent_ = 100;
};

// A rectangle with an optional solid colour. With touch enabled it swallows touches that land on it.
class Panel : public Node {
public:
    static RefPtr<Panel> create();
    void setBackgroundColor(Color3B c) { background_ = c; hasBackground_ = true; }
    bool hasBackground() const { return hasBackground_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;

protected:
    Panel();
    Color3B background_{0, 0, 0};
    bool hasBackground_ = false;
    bool touchEnabled_ = false;
};

} // namespace engine
