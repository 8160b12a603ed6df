// A texture living in an SDL renderer. The renderer frees its textures when it goes, so a texture
// that outlives it (held by a cache) only forgets its handle.
#pragma once

#include "../Renderer.h"

#include <SDL.h>

#include <memory>

namespace engine {

// Shared by a renderer and its textures; cleared when the renderer is destroyed.
struct RendererLife {
    SDL_Renderer* renderer = nullptr;
};

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* texture, int w, int h, bool opaque, std::shared_ptr<RendererLife> life)
        : Texture(w, h), texture_(texture), life_(std::move(life)), opaque_(opaque) {}
    ~SdlTexture() override {
        if (life_->renderer && texture_) SDL_DestroyTexture(texture_);
    }
    // Null once the renderer that made it is gone.
    SDL_Texture* handle(const SDL_Renderer* renderer) const {
        return life_->renderer && life_->renderer == renderer ? texture_ : nullptr;
    }
    bool isAlive() const override { return life_->renderer != nullptr; }
    bool takePicture(Texture& other) override {
        auto* o = dynamic_cast<SdlTexture*>(&other);
        if (!o || o->life_ != life_ || !o->texture_) return false;
        if (life_->renderer) SDL_DestroyTexture(texture_);
        texture_ = o->texture_;
        o->texture_ = nullptr;
        opaque_ = o->opaque_;
        renew(o->pixelWidth(), o->pixelHeight(), o->scale());
        return true;
    }
    // A streaming texture (Backend::makePixelTexture): its pixels are written in place.
    void setWritable() { writable_ = true; }
    uint32_t* lockPixels(int& pitch) override {
        pitch = 0;
        void* pixels = nullptr;
        int bytes = 0;
        if (!writable_ || !life_->renderer || SDL_LockTexture(texture_, nullptr, &pixels, &bytes) != 0)
            return nullptr;
        pitch = bytes / 4;
        return static_cast<uint32_t*>(pixels);
    }
    void unlockPixels(bool onFrameToo) override {
        if (!writable_ || !life_->renderer) return;
        SDL_UnlockTexture(texture_);
        if (!onFrameToo) repainted();
    }
    // Every pixel opaque: drawn at full opacity it needs no blending (much cheaper in software).
    bool opaque() const { return opaque_; }
    bool isOpaque() const override { return opaque_; }

private:
    SDL_Texture* texture_;
    std::shared_ptr<RendererLife> life_;
    bool opaque_;
    bool writable_ = false;
};

// The null backend's texture: only a size, alive while its backend is.
class SizeOnlyTexture : public Texture {
public:
    SizeOnlyTexture(int w, int h, std::shared_ptr<bool> backendOpen)
        : Texture(w, h), backendOpen_(std::move(backendOpen)) {}
    bool isAlive() const override { return *backendOpen_; }
    bool takePicture(Texture& other) override {
        if (!dynamic_cast<SizeOnlyTexture*>(&other)) return false;
        renew(other.pixelWidth(), other.pixelHeight(), other.scale());
        return true;
    }

private:
    std::shared_ptr<bool> backendOpen_;
};

} // namespace engine
