// A texture living in an SDL renderer. The renderer frees its textures when it goes, so a texture
// that outlives it (held by a cache) only forgets its handle.
#pragma once

#include "../Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Shared by a renderer and its textures; cleared when the renderer is destroyed.
struct RendererLife {
    SDL_Renderer* renderer = nullptr;
    double now = 0;                        // the backend's clock at the frame being drawn
    std::vector<class SdlTexture*> packed; // the textures that can let their pixels go
};

// A picture's pixels packed (PixelRuns), in the format of the texture they came from.
struct PackedPicture {
    Uint32 format = 0;
    std::vector<uint32_t> runs;
};

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* texture, int w, int h, bool opaque, std::shared_ptr<RendererLife> life)
        : Texture(w, h), texture_(texture), life_(std::move(life)), opaque_(opaque) {}
    ~SdlTexture() override {
        setPacked(nullptr);
        if (life_->renderer && texture_) SDL_DestroyTexture(texture_);
    }
    // The texture to draw from, null once the renderer that made it is gone. A picture whose
    // pixels were let go is unpacked again here.
    SDL_Texture* handle(const SDL_Renderer* renderer) const {
        if (!belongsTo(renderer)) return nullptr;
        lastUse_ = life_->now;
        if (!texture_ && packed_) texture_ = unpack();
        return texture_;
    }
    // True while `renderer` can draw it (its pixels may still have to be unpacked).
    bool belongsTo(const SDL_Renderer* renderer) const {
        return life_->renderer && life_->renderer == renderer && (texture_ || packed_);
    }
    bool isAlive() const override { return life_->renderer != nullptr; }
    // Keeps the picture packed as well, so that its pixels can go while nothing draws from them.
    void setPacked(std::unique_ptr<PackedPicture> packed) {
        auto& list = life_->packed;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        packed_ = std::move(packed);
        if (packed_) list.push_back(this);
        lastUse_ = life_->now;
    }
    // Lets the pixels go when nothing drew from them since `since` (the packed picture stays).
    bool releaseIdle(double since) {
        if (!packed_ || !texture_ || lastUse_ >= since || !life_->renderer) return false;
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        return true;
    }
    bool holdsPixels() const { return texture_ != nullptr; }
    size_t packedBytes() const { return packed_ ? packed_->runs.size() * sizeof(uint32_t) : 0; }
    bool takePicture(Texture& other) override {
        auto* o = dynamic_cast<SdlTexture*>(&other);
        if (!o || o->life_ != life_ || !(o->texture_ || o->packed_)) return false;
        if (life_->renderer && texture_) SDL_DestroyTexture(texture_);
        texture_ = o->texture_;
        o->texture_ = nullptr;
        setPacked(std::move(o->packed_));
        o->setPacked(nullptr);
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
    SDL_Texture* unpack() const;

    mutable SDL_Texture* texture_;
    std::shared_ptr<RendererLife> life_;
    std::unique_ptr<PackedPicture> packed_;
    mutable double lastUse_ = 0;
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
