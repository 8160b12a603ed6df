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
    // No images yet (see setImages).
    static RefPtr<Button> create();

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
    Label* title() const { return title_.get(); }
    void setContentSize(Size s) override;
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;
    // True when the design point lies on the button's content rectangle.
    bool hit(Vec2 worldPoint) const;
    // The images: false (and `error` set) when the normal one is missing.
    bool setImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                   std::string& error);

protected:
    Button();
    bool touchBegan(const Touch& t);
    void touchMoved(const Touch& t);
    void touchEnded(const Touch& t, bool cancelled);
    void applyZoom(bool zoomed);
    void setPressed(bool on);
    void call(TouchPhase phase);
    SpriteFrame normal_, pressedImage_, disabled_;
    Handler handler_;
    bool zoom_ = false, enabled_ = true, pressed_ = false;
    bool zoomApplied_ = false;
    float baseScaleX_ = 1, baseScaleY_ = 1;
    RefPtr<Label> title_;
};

// Fills from the left: the image's left part, `percent` of its width.
class ProgressBar : public Node {
public:
    static RefPtr<ProgressBar> create(const std::string& image);
    static RefPtr<ProgressBar> create(); // no image yet
    // False (and `error` set) when the image is missing; the content size becomes its size.
    bool setImage(const std::string& image, std::string& error);
    bool hasImage() const { return bool(image_.texture); }
    // Stored as given; drawn clamped to 0..100.
    void setPercent(float p);
    float percent() const { return percent_; }
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;

protected:
    ProgressBar();
    float filledWidth(float percent) const; // in local units
    SpriteFrame image_;
    float percent_ = 100;
    // From the last draw: frame pixels per local unit along the bar, and the filled width drawn.
    float pixelsPerUnit_ = 1, drawnPixels_ = 0;
};

// A rectangle with an optional solid colour. With touch enabled it swallows touches that land on it.
class Panel : public Node {
public:
    static RefPtr<Panel> create();
    void setBackgroundColor(Color3B c) {
        background_ = c;
        hasBackground_ = true;
        changed();
    }
    bool hasBackground() const { return hasBackground_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void draw(Renderer& renderer, const Affine& nodeToFrame) override;
    bool coversFrameOpaquely(const Affine& nodeToFrame, Size frame) const override {
        return hasBackground_ && opacity() == 255 && nodeToFrame.coversFrame(contentSize(), frame);
    }

protected:
    Panel();
    Color3B background_{0, 0, 0};
    bool hasBackground_ = false;
    bool touchEnabled_ = false;
};

} // namespace engine
