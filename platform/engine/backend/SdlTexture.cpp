// Unpacking a picture whose pixels were let go.
#include "SdlTexture.h"

#include "PixelRuns.h"

namespace engine {

SDL_Texture* SdlTexture::unpack() const {
    // Made as the loader made it (a static texture of the same format), so it draws the same.
    SDL_Texture* t =
        SDL_CreateTexture(life_->renderer, packed_->format, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!t) return nullptr;
    std::vector<uint32_t> pixels(size_t(width_) * size_t(height_));
    unpackRuns(packed_->runs, pixels.data(), width_, height_, width_);
    if (SDL_UpdateTexture(t, nullptr, pixels.data(), width_ * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

} // namespace engine
