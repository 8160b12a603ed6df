// Unpacking a picture whose pixels were let go.
#include "SdlTexture.h"

#include "PixelRuns.h"

namespace engine {

SDL_Texture* SdlTexture::unpack() const {
    // Made as the loader made it, so that it draws the same: of the same format, and static where
    // that matters (SDL's software renderer run-length encodes static textures without alpha).
    // With alpha, a streaming texture is the same picture, and its pixels are written in place.
    const bool inPlace = SDL_ISPIXELFORMAT_ALPHA(packed_->format);
    SDL_Texture* t =
        SDL_CreateTexture(life_->renderer, packed_->format,
                          inPlace ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!t) return nullptr;
    bool ok = false;
    void* pixels = nullptr;
    int pitch = 0;
    if (inPlace && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        unpackRuns(packed_->runs, static_cast<uint32_t*>(pixels), width_, height_, pitch / 4);
        SDL_UnlockTexture(t);
        ok = true;
    } else if (!inPlace) {
        std::vector<uint32_t> unpacked(size_t(width_) * size_t(height_));
        unpackRuns(packed_->runs, unpacked.data(), width_, height_, width_);
        ok = SDL_UpdateTexture(t, nullptr, unpacked.data(), width_ * 4) == 0;
    }
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

} // namespace engine
