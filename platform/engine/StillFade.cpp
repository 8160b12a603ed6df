#include "StillFade.h"

namespace engine {

void darkenPixels(const uint32_t* from, uint32_t* to, int count, uint8_t black) {
    const uint32_t keep = 255u - black;
    // Two channels a word, 16 bits each: (x + 128 + ((x + 128) >> 8)) >> 8 is x / 255 rounded
    // for every x up to 255 * 255, and neither sum reaches the next channel.
    constexpr uint32_t kLow = 0x00ff00ffu, kHalf = 0x00800080u;
    for (int i = 0; i < count; ++i) {
        const uint32_t p = from[i];
        uint32_t rb = (p & kLow) * keep + kHalf;
        uint32_t g = ((p >> 8) & 0xffu) * keep + 0x80u;
        rb = ((rb + ((rb >> 8) & kLow)) >> 8) & kLow;
        g = ((g + (g >> 8)) >> 8) & 0xffu;
        to[i] = 0xff000000u | rb | (g << 8);
    }
}

bool StillFade::sameScene(const std::vector<DrawItem>& draws, size_t veil) const {
    if (!known_ || draws.size() != last_.size() + 1) return false;
    for (size_t i = 0, j = 0; i < draws.size(); ++i)
        if (i != veil && !draws[i].sameDraw(last_[j++])) return false;
    return true;
}

void StillFade::remember(const std::vector<DrawItem>& draws, size_t veil) {
    last_.clear(); // keeps its room from the last fade
    for (size_t i = 0; i < draws.size(); ++i)
        if (i != veil) last_.push_back(draws[i]);
    known_ = true;
}

bool StillFade::draw(Backend& backend, Renderer& renderer, const std::vector<DrawItem>& draws, size_t veil,
                     Size frame) {
    if (veil >= draws.size()) return false;
    const bool still = sameScene(draws, veil);
    if (!still || frame != size_) kept_.clear();
    remember(draws, veil);
    if (!still) return false;
    const uint8_t black = draws[veil].fill.a;
    if (kept_.empty()) {
        // The second frame alike: this one's picture is read once, the veil left out.
        size_ = frame;
        renderer.clear({0, 0, 0, 255});
        for (size_t i = 0; i < draws.size(); ++i)
            if (i != veil) draws[i].playTo(renderer);
        if (!backend.readFramePixels(kept_, frame)) {
            kept_.clear();
            known_ = false; // this backend cannot: the fade is drawn as it always was
            return false;
        }
        shown_ = backend.makePixelTexture(int(frame.width), int(frame.height));
        if (!shown_) {
            kept_.clear();
            known_ = false;
            return false;
        }
    }
    return showDarkened(renderer, black);
}

bool StillFade::showDarkened(Renderer& renderer, uint8_t black) {
    const int w = int(size_.width), h = int(size_.height);
    int pitch = 0;
    uint32_t* pixels = shown_->lockPixels(pitch);
    if (!pixels) return false;
    for (int y = 0; y < h; ++y)
        darkenPixels(&kept_[size_t(y) * size_t(w)], pixels + size_t(y) * size_t(pitch), w, black);
    shown_->unlockPixels();
    // The picture's pixels are the frame's (local units are frame pixels, y up).
    const float fw = float(w), fh = float(h);
    renderer.drawTexture(*shown_, Rect(0, 0, fw, fh), false, Size(fw, fh), Affine{1, 0, 0, -1, 0, fh},
                         Color3B{}, 255);
    return true;
}

void StillFade::reset() {
    known_ = false;
    last_.clear();
    std::vector<uint32_t>().swap(kept_);
    shown_ = nullptr;
    size_ = {};
}

} // namespace engine
