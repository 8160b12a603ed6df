// Buttons, progress bars and layout panels.
#include "Widgets.h"

#include "Log.h"
#include "Stage.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPressedZoom = 1.1f;

// A listener whose callbacks reach their node through the listener's owner, so a listener kept
// by the dispatcher after its node is gone calls nothing.
template <class T> T* ownerOf(TouchListener* l) { return static_cast<T*>(l->owner()); }

bool onContent(const Node& n, Vec2 world) {
    const Size s = n.contentSize();
    return Rect(0, 0, s.width, s.height).contains(n.toNodeSpace(world));
}

} // namespace

// ---- Button

Button::Button() {
    setAnchor({0.5f, 0.5f});
    RefPtr<TouchListener> l = TouchListener::create();
    l->setSwallowTouches(true);
    TouchListener* raw = l.get();
    l->onBegan = [raw](const Touch& t) {
        Button* b = ownerOf<Button>(raw);
        return b && b->touchBegan(t);
    };
    l->onMoved = [raw](const Touch& t) {
        if (Button* b = ownerOf<Button>(raw)) b->touchMoved(t);
    };
    l->onEnded = [raw](const Touch& t) {
        if (Button* b = ownerOf<Button>(raw)) b->touchEnded(t, false);
    };
    l->onCancelled = [raw](const Touch& t) {
        if (Button* b = ownerOf<Button>(raw)) b->touchEnded(t, true);
    };
    setTouchListener(l);
}

RefPtr<Button> Button::create() { return initNode(new Button()); }

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled) {
    RefPtr<Button> b = create();
    if (!b) return b;
    std::string error;
    if (!b->setImages(normal, pressed, disabled, error)) reportError("button: %s", error.c_str());
    return b;
}

bool Button::setImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       std::string& error) {
    changed();
    normal_ = pressedImage_ = disabled_ = SpriteFrame{};
    const bool ok = findImage(normal, normal_, error);
    if (ok) setContentSize(normal_.originalSize);
    if (!pressed.empty() && !findImage(pressed, pressedImage_, error)) return false;
    if (!disabled.empty() && !findImage(disabled, disabled_, error)) return false;
    return ok;
}

// The listener stays enabled: a touch that began before the button was disabled must still end
// (as cancelled), and the button itself refuses new ones.
void Button::setEnabled(bool on) {
    if (on != enabled_) changed();
    enabled_ = on;
}

void Button::setPressed(bool on) {
    if (on != pressed_) changed();
    pressed_ = on;
}

void Button::setTitle(const std::string& text, const TextOptions& options) {
    if (!title_) {
        title_ = TextWidget::create(text, options);
        if (!title_) return;
        addChild(title_, 1);
    } else {
        title_->setOptions(options);
        title_->setString(text);
    }
    const Size s = contentSize();
    title_->setPosition(s.width / 2, s.height / 2);
}

void Button::setContentSize(Size s) {
    Node::setContentSize(s);
    if (title_) title_->setPosition(s.width / 2, s.height / 2);
}

bool Button::hit(Vec2 worldPoint) const { return onContent(*this, worldPoint); }

void Button::applyZoom(bool zoomed) {
    if (zoomed == zoomApplied_) return;
    if (zoomed) {
        baseScaleX_ = scaleX();
        baseScaleY_ = scaleY();
        setScaleX(baseScaleX_ * kPressedZoom);
        setScaleY(baseScaleY_ * kPressedZoom);
    } else {
        setScaleX(baseScaleX_);
        setScaleY(baseScaleY_);
    }
    zoomApplied_ = zoomed;
}

void Button::call(TouchPhase phase) {
    if (!handler_) return;
    // A copy: the handler may replace itself, or tear down the screen that holds this button.
    Handler h = handler_;
    h(this, phase);
}

bool Button::touchBegan(const Touch& t) {
    if (!enabled_ || !isShownInTree() || !isRunning() || !hit(t.location)) return false;
    RefPtr<Button> keep(this);
    setPressed(true);
    if (zoom_) applyZoom(true);
    call(TouchPhase::Began);
    return true;
}

void Button::touchMoved(const Touch& t) {
    RefPtr<Button> keep(this);
    // The pressed look follows the finger; the zoom is undone first so the test uses the real size.
    applyZoom(false);
    setPressed(enabled_ && hit(t.location));
    if (zoom_ && pressed_) applyZoom(true);
    call(TouchPhase::Moved);
}

void Button::touchEnded(const Touch& t, bool cancelled) {
    RefPtr<Button> keep(this);
    applyZoom(false);
    setPressed(false);
    const bool onButton = !cancelled && enabled_ && isShownInTree() && hit(t.location);
    call(onButton ? TouchPhase::Ended : TouchPhase::Cancelled);
}

void Button::draw(Renderer& renderer, const Affine& m) {
    const SpriteFrame* f = &normal_;
    if (!enabled_ && disabled_.texture)
        f = &disabled_;
    else if (pressed_ && pressedImage_.texture)
        f = &pressedImage_;
    drawSpriteFrame(renderer, *f, contentSize(), m, color(), opacity());
}

// ---- ProgressBar

ProgressBar::ProgressBar() { setAnchor({0.5f, 0.5f}); }

RefPtr<ProgressBar> ProgressBar::create() { return initNode(new ProgressBar()); }

RefPtr<ProgressBar> ProgressBar::create(const std::string& image) {
    RefPtr<ProgressBar> p = create();
    if (!p) return p;
    std::string error;
    if (!p->setImage(image, error)) reportError("progress bar: %s", error.c_str());
    return p;
}

bool ProgressBar::setImage(const std::string& image, std::string& error) {
    changed();
    image_ = SpriteFrame{};
    if (!findImage(image, image_, error)) return false;
    setContentSize(image_.originalSize);
    return true;
}

float ProgressBar::filledWidth(float percent) const {
    return contentSize().width * std::clamp(percent, 0.0f, 100.0f) / 100.0f;
}

void ProgressBar::setPercent(float p) {
    percent_ = p;
    // A bar that loses a few hundredths of a pixel a frame (a level's clock) is drawn again only
    // once its filled part has grown or shrunk by a whole frame pixel.
    if (std::abs(filledWidth(p) * pixelsPerUnit_ - drawnPixels_) >= 1) changed();
}

void ProgressBar::draw(Renderer& renderer, const Affine& m) {
    pixelsPerUnit_ = std::hypot(m.a, m.b);
    drawnPixels_ = filledWidth(percent_) * pixelsPerUnit_;
    if (!image_.texture) return;
    const float f = std::clamp(percent_, 0.0f, 100.0f) / 100.0f;
    if (f <= 0) return;
    const Size box = contentSize();
    Rect src = image_.source;
    src.size.width *= f;
    // The left part of the picture over the left part of the box (rotated frames crop the
    // same way: the renderer turns the source rectangle as a whole).
    renderer.drawTexture(*image_.texture, src, image_.rotated, Size(box.width * f, box.height), m, color(),
                         opacity());
}

// ---- Panel

Panel::Panel() = default;

RefPtr<Panel> Panel::create() { return initNode(new Panel()); }

void Panel::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (!touchListener()) {
        RefPtr<TouchListener> l = TouchListener::create();
        l->setSwallowTouches(true);
        TouchListener* raw = l.get();
        // Claiming the touch is the whole point: nothing under the panel sees it.
        l->onBegan = [raw](const Touch& t) {
            Panel* p = ownerOf<Panel>(raw);
            return p && p->touchEnabled_ && p->isShownInTree() && onContent(*p, t.location);
        };
        setTouchListener(l);
    }
    touchListener()->setEnabled(on);
}

void Panel::draw(Renderer& renderer, const Affine& m) {
    if (!hasBackground_) return;
    renderer.fillRect(contentSize(), m, {background_.r, background_.g, background_.b, opacity()});
}

} // namespace engine
