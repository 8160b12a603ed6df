// Pictures scaled once to the size they are drawn at, for SDL's software renderer. A scaled copy
// samples from wherever a clip cuts it, so drawn only where the frame changed it would not give
// the pixels of a whole frame; a plain copy of a picture already at its drawn size does, and costs
// a fraction of a scaled one.
#pragma once

#include "SdlTexture.h"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class ScaledCopies {
public:
    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopies() { clear(); }
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // The `source` pixels of `texture` scaled to w x h, `scale` copy pixels to a
    // source pixel across (as drawn, before w was rounded): a texture and the part of it that holds
    // them; null when none can be made. A source cut shorter from the right at the same scale (a
    // shrinking bar) is the left part of the copy made for the longest one.
    struct Part {
        SDL_Texture* texture = nullptr;
        SDL_Rect rect{};
    };
    // The texture's pixels are asked for only when a copy is made.
    Part get(const SdlTexture& texture, const SDL_Rect& source, int w, int h, double scale);
    // True when a copy of w x h pixels may be made: no larger than all copies together may be, nor
    // than the pixel budget. A picture drawn far larger than the frame (a background stretched over
    // a thin frame's whole width) is drawn scaled instead of copied at its drawn size.
    bool fits(int w, int h) const;
    // Copies past this many pixels in all give way, the longest unused first.
    void setBudget(long long pixels) { budget_ = pixels; }
    // Copies of pictures that `shown` (sorted serials) lacks are kept up to `spare` pixels in all,
    // the latest used first: a popup gone, the card before a level.
    void keepShown(const std::vector<uint64_t>& shown, long long spare);
    long long pixels() const { return pixels_; }
    size_t size() const { return copies_.size(); }
    unsigned made() const { return made_; } // copies scaled so far
    void clear();

private:
    // A copy is known by its source's left, top and height, its drawn height and its horizontal
    // scale (in thousandths); its source's width and drawn width are the longest asked for.
    struct Key {
        uint64_t serial;
        int x, y, sh, h, scale;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t v = k.serial;
            for (int part : {k.x, k.y, k.sh, k.h, k.scale})
                v = v * 1000003u ^ uint64_t(uint32_t(part));
            return size_t(v ^ (v >> 29));
        }
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        int sw = 0, w = 0;
        uint64_t lastUse = 0;
    };
    SDL_Texture* make(SDL_Texture* texture, const SDL_Rect& source, int w, int h);
    void evictBeyondBudget(const Key& keep);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Copy, KeyHash> copies_;
    std::vector<std::unordered_map<Key, Copy, KeyHash>::iterator> unshown_; // room kept for keepShown
    long long budget_ = 8 << 20;
    long long pixels_ = 0;
    uint64_t uses_ = 0;
    unsigned made_ = 0;
};

} // namespace engine
