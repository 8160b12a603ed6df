// Scaled pictures kept at their drawn size.
#include "ScaledCopies.h"

#include "../PixelBudget.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Answers a request for a scaled picture from a map of finished copies, and draws a new copy only
// when none is wide enough. A new copy may push out the longest unused ones, and a separate pass
// thins out those of pictures no longer shown. The pixel total is the summed drawn area of the
// copies held, so each path that adds, replaces or drops one must adjust it. Last uses are numbers
// from a counter raised per lookup, not times.
bool ScaledCopies::fits(int w, int h) const {
    return w > 0 && h > 0 && (long long)w * h <= budget_ && withinPixelBudget(w, h);
}

// The texture handed back stays owned by the map: a later call that replaces or evicts the copy
// destroys it, so callers should not hold on to it.
ScaledCopies::Part ScaledCopies::get(const SdlTexture& texture, const SDL_Rect& source, int w, int h,
                                     double scale) {
    if (!fits(w, h) || source.w <= 0) return {};
    // Not w / source.w: a bar a pixel shorter rounds to a scale a thousandth off, and would make a
    // copy (and a map entry) at nearly every length.
    const Key key{texture.serial(), source.x, source.y, source.h, h, int(std::lround(1000.0 * scale))};
    ++uses_;
    auto it = copies_.find(key);
    // A copy made from 200 source pixels at scale 0.5 is 100 wide; a request for 120 of them at 60
    // has the same key and gets its left 60. The min keeps a width rounded up from reaching past
    // the copy.
    if (it != copies_.end() && it->second.sw >= source.w) {
        it->second.lastUse = uses_;
        return {it->second.texture, {0, 0, std::min(w, it->second.w), h}};
    }
    SDL_Texture* pixels = texture.handle(renderer_);
    SDL_Texture* copy = pixels ? make(pixels, source, w, h) : nullptr;
    if (!copy) return {};
    ++made_;
    if (it != copies_.end()) {
        // The same key with a longer source: the shorter copy's area leaves the total before the
        // new one's is added below.
        pixels_ -= (long long)it->second.w * key.h;
        SDL_DestroyTexture(it->second.texture);
        it->second = Copy{copy, source.w, w, uses_};
    } else {
        copies_.emplace(key, Copy{copy, source.w, w, uses_});
    }
    pixels_ += (long long)w * h;
    // Passing the key spares the copy about to be returned.
    evictBeyondBudget(key);
    return {copy, {0, 0, w, h}};
}

SDL_Texture* ScaledCopies::make(SDL_Texture* texture, const SDL_Rect& source, int w, int h) {
    // Scaled on a target texture, then kept in a streaming one: in software its pixels can be
    // read, so that the renderer may blend them over the frame itself (SdlRenderer).
    SDL_Texture* scaled =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scaled) return nullptr;
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!copy) {
        SDL_DestroyTexture(scaled);
        return nullptr;
    }
    // Drawing into the copy moves the renderer off its target; its clip is put back after.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    // Read before the target changes, so that it is the caller's clip and not the scaled
    // texture's.
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_GetTextureBlendMode(texture, &blend);

    bool ok = SDL_SetRenderTarget(renderer_, scaled) == 0;
    if (ok) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Any tint or fade set on the picture would otherwise be baked into the copy.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE); // the picture's own alpha, not blended
        ok = SDL_RenderCopy(renderer_, texture, &source, nullptr) == 0;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (ok && SDL_LockTexture(copy, nullptr, &pixels, &pitch) == 0) {
        // Reads from the current target, so it has to come before the caller's target is set
        // again.
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
        SDL_UnlockTexture(copy);
    } else {
        ok = false;
    }
    // The target goes back first: the clip below applies to whichever target is current.
    SDL_SetRenderTarget(renderer_, target);
    SDL_DestroyTexture(scaled);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetTextureBlendMode(texture, blend);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return copy;
}

// Scans the whole map for each copy it drops. A single copy stays even when it is over the budget.
void ScaledCopies::evictBeyondBudget(const Key& keep) {
    while (pixels_ > budget_ && copies_.size() > 1) {
        auto oldest = copies_.end();
        for (auto it = copies_.begin(); it != copies_.end(); ++it)
            if (!(it->first == keep) &&
                (oldest == copies_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == copies_.end()) return;
        pixels_ -= (long long)oldest->second.w * oldest->first.h;
        SDL_DestroyTexture(oldest->second.texture);
        copies_.erase(oldest);
    }
}

void ScaledCopies::keepShown(const std::vector<uint64_t>& shown, long long spare) {
    unshown_.clear();
    for (auto it = copies_.begin(); it != copies_.end(); ++it)
        if (!std::binary_search(shown.begin(), shown.end(), it->first.serial)) unshown_.push_back(it);
    // The entries are sorted as iterators, which stay valid because erasing from an unordered_map
    // invalidates only the erased one.
    std::sort(unshown_.begin(), unshown_.end(),
              [](const auto& a, const auto& b) { return a->second.lastUse > b->second.lastUse; });
    long long kept = 0;
    for (const auto& it : unshown_) {
        const long long area = (long long)it->second.w * it->first.h;
        // A copy that doesn't fit is dropped, but smaller, older ones may still fit: with 100 to
        // spare, areas 60, 50 and 30 keep the 60 and the 30.
        if (kept + area <= spare) {
            kept += area;
            continue;
        }
        pixels_ -= area;
        SDL_DestroyTexture(it->second.texture);
        copies_.erase(it);
    }
    unshown_.clear();
}

// Also run by the destructor, so the renderer must still exist then: destroying it frees its
// textures.
void ScaledCopies::clear() {
    for (auto& [key, copy] : copies_)
        SDL_DestroyTexture(copy.texture);
    copies_.clear();
    pixels_ = 0;
}

} // namespace engine
