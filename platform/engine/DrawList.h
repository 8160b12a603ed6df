// A frame's draws written down instead of drawn: the stage compares one frame's list with the last
// one's to find what changed, then plays the list to the real renderer over that area only.
#pragma once

#include "Renderer.h"

#include <vector>

namespace engine {

class DrawItem {
public:
    enum class Kind : uint8_t { Texture, Fill };
    Kind kind = Kind::Fill;
    bool rotated = false;
    uint8_t alpha = 255;
    Color3B tint;
    Color4B fill;
    // Only for playing back within the frame that recorded it; compared by serial afterwards.
    const Texture* texture = nullptr;
    uint64_t textureSerial = 0;
    float textureScale = 1; // the picture's pixels per design unit (its set)
    Rect source;
    Size local;
    Affine localToFrame;
    // The whole frame pixels the draw can touch, within the frame.
    PixelRect bounds;
    // Pixels of the frame its node wrote itself this frame (Renderer::notePatched): not part of
    // the draw's sameness; what is drawn after it there is drawn again.
    PixelRect patched;

    // Same draw, same pixels (the bounds follow from the rest).
    bool sameDraw(const DrawItem& o) const;
    void playTo(Renderer& renderer) const;
};

class DrawList : public Renderer {
public:
    // Forgets the last frame's draws (keeping their room) for a frame of `frame` pixels.
    void begin(Size frame);
    const std::vector<DrawItem>& items() const { return items_; }
    // Clears `area` to `background`, then plays every draw whose bounds meet it, clipped to it.
    // Draws hidden under a later one that `renderer` says hides the whole area are left out, and
    // so is the clear.
    void playTo(Renderer& renderer, const PixelRect& area, Color4B background) const;
    // The last draw that hides all of `area` on `renderer`; the number of draws when none does.
    size_t firstShown(const Renderer& renderer, const PixelRect& area) const;
    void swap(DrawList& other) { items_.swap(other.items_); }

    void clear(Color4B) override {} // the stage clears what it plays over
    void drawTexture(const Texture& texture, const Rect& source, bool rotated, Size local,
                     const Affine& localToFrame, Color3B tint, uint8_t alpha) override;
    void fillRect(Size size, const Affine& localToFrame, Color4B color) override;
    void notePatched(const Texture& texture, const PixelRect& area) override;
    unsigned drawCalls() const override { return unsigned(items_.size()); }
    // True when a draw wrote frame pixels itself: the frame changed though no draw did.
    bool patched() const;

private:
    // False when the rectangle lands wholly outside the frame (nothing to record).
    bool place(DrawItem& item, Size local, const Affine& m) const;
    std::vector<DrawItem> items_;
};

// The part of two rectangles both cover (empty when they do not meet).
PixelRect intersection(const PixelRect& a, const PixelRect& b);
// The smallest rectangle holding both (an empty one adds nothing).
PixelRect unionOf(const PixelRect& a, const PixelRect& b);

} // namespace engine
