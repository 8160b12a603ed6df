// What nodes draw with. Coordinates handed to the renderer are frame pixels (y down); each call
// gets the transform from the node's local space (y up) to frame pixels.
#pragma once

#include "Geometry.h"
#include "Ref.h"

#include <cmath>
#include <vector>

namespace engine {

// A GPU (or surface) image owned by the backend that made it. A picture from a larger set has more
// pixels than design units: width() and height() are in design units (the 1x picture's pixels),
// and every source rectangle handed to the renderer is too; scale() is its pixels per unit.
class Texture : public RefCounted {
public:
    int width() const { return int(std::lround(float(width_) / scale_)); }
    int height() const { return int(std::lround(float(height_) / scale_)); }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    float scale() const { return scale_; }
    void setScale(float pixelsPerUnit) { scale_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1; }
    // Takes over `other`'s picture, size and scale (another set of the same image), so every node
    // and frame holding this texture draws the new picture; `other` is left empty. False when the
    // backends differ.
    virtual bool takePicture(Texture& other) {
        (void)other;
        return false;
    }
    // False once the backend that made it has closed (caches then load it again).
    virtual bool isAlive() const { return true; }
    // Every pixel fully opaque.
    virtual bool isOpaque() const { return false; }
    // Unique for the process: a texture made where a freed one lived is still another picture.
    uint64_t serial() const { return serial_; }
    // A texture from Backend::makePixelTexture: its pixels to write (0xAARRGGBB, `pitch` pixels a
    // row), until unlockPixels, which makes it another picture for the changed-area comparison,
    // unless the caller wrote the same change into the frame where it is shown (`onFrameToo`).
    // Null for every other texture.
    virtual uint32_t* lockPixels(int& pitch) {
        pitch = 0;
        return nullptr;
    }
    virtual void unlockPixels(bool onFrameToo = false) { (void)onFrameToo; }

protected:
    Texture(int w, int h) : width_(w), height_(h), serial_(++lastSerial_) {}
    // A new picture is another picture for the changed-area comparison.
    void renew(int w, int h, float scale) {
        width_ = w;
        height_ = h;
        scale_ = scale;
        serial_ = ++lastSerial_;
    }
    void repainted() { serial_ = ++lastSerial_; }
    int width_, height_;
    float scale_ = 1;

private:
    uint64_t serial_;
    static inline uint64_t lastSerial_ = 0;
};

// A rectangle of whole frame pixels (y down).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }
    constexpr long long area() const { return empty() ? 0 : (long long)w * h; }
    constexpr bool operator==(const PixelRect&) const = default;
};

class DrawItem;

class Renderer {
public:
    virtual ~Renderer() = default;
    // Sets every pixel (inside the clip, when one is set) to `color`.
    virtual void clear(Color4B color) = 0;
    // Draws the `source` rectangle of the texture (pixels, y down in the image) onto the local
    // rectangle (0, 0)-(local.width, local.height); the image's top edge lands at local y = height.
    // `rotated`: the source is stored turned 90 degrees clockwise in the atlas.
    virtual void drawTexture(const Texture& texture, const Rect& source, bool rotated, Size local,
                             const Affine& localToFrame, Color3B tint, uint8_t alpha) = 0;
    // Fills the local rectangle (0, 0)-(size) with a colour.
    virtual void fillRect(Size size, const Affine& localToFrame, Color4B color) = 0;
    // The last draw of `texture` wrote `area` of the frame itself (Texture::unlockPixels with the
    // change on the frame too): what is drawn over it there must be drawn again.
    virtual void notePatched(const Texture& texture, const PixelRect& area) {
        (void)texture;
        (void)area;
    }
    // Limits what later draws (and clear) touch to `clip`; null: the whole frame again.
    virtual void setClip(const PixelRect* clip) { (void)clip; }
    // True when `item`, drawn under any clip, gives inside it the very pixels it gives drawn whole.
    // Scaled copies in software sample from where the clip cuts them, so they are not.
    virtual bool clipsExactly(const DrawItem& item) const {
        (void)item;
        return true;
    }
    // The draws of the frame now shown: what a renderer keeps for pictures it no longer draws
    // (software: their scaled copies) may go.
    virtual void noteShown(const std::vector<DrawItem>& shown) { (void)shown; }
    // True when `item` sets every pixel of `area` (inside a clip of `area` or larger) to a value
    // that does not depend on what was there: what was drawn there before need not be.
    virtual bool hidesArea(const DrawItem& item, const PixelRect& area) const {
        (void)item;
        (void)area;
        return false;
    }
    // Output pixels per design unit of the frame drawn: pictures at their design size are drawn at
    // this scale (a renderer may keep them at their drawn size).
    void setPixelScale(float pixelsPerUnit) { pixelScale_ = pixelsPerUnit; }
    // Counters for benchmarks and tests.
    virtual unsigned drawCalls() const = 0;
    virtual void resetDrawCalls() {}
    // Frame pixels covered by draws (textures and fills, clipped to the frame) since the start: a
    // frame's overdraw is its share over the frame's area.
    double coveredArea() const { return coveredArea_; }
    // Frame pixels the CPU wrote itself (Backend::lockFrame), for the same count.
    void noteWritten(double pixels) { coveredArea_ += pixels; }
    // The frame drawn into, in pixels: what lies wholly outside it is not drawn. Empty: unknown.
    Size frameSize() const { return frame_; }
    void setFrameSize(Size frame) { frame_ = frame; }
    // How many draws took each SDL path since the start, and how many pictures were scaled anew to
    // their drawn size (software: a steady scene makes none after its first frame).
    struct DrawCallMix {
        unsigned copies = 0, rotated = 0, triangles = 0, fills = 0, scaledCopies = 0;
    };
    virtual DrawCallMix callMix() const { return {}; }

protected:
    double coveredArea_ = 0;
    float pixelScale_ = 1;
    Size frame_;
};

} // namespace engine
