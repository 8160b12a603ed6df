// The Renderer on an SDL_Renderer: copies, rotating copies or triangles, whichever is exact.
#pragma once

#include "../Renderer.h"
#include "QuadPlan.h"
#include "ScaledCopies.h"

#include <SDL.h>

#include <vector>

namespace engine {

class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), scaled_(renderer) {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    // The surface a software renderer without a window draws on (a window's is its own).
    void setFrameSurface(SDL_Surface* surface) { surface_ = surface; }
    // The surface frames are drawn on (the headless one, or the window's, made anew after a
    // resize); null while drawing on a canvas or without one.
    SDL_Surface* frameSurface() const;
    // Scaled pictures kept at their drawn size (software): at most this many pixels in all.
    void setScaledCopyBudget(long long pixels) {
        scaled_.setBudget(pixels);
        spareCopies_ = pixels / 10;
    }
    void noteShown(const std::vector<DrawItem>& shown) override;
    const ScaledCopies& scaledCopies() const { return scaled_; }
    void clear(Color4B color) override;
    void drawTexture(const Texture& texture, const Rect& source, bool rotated, Size local,
                     const Affine& localToFrame, Color3B tint, uint8_t alpha) override;
    void fillRect(Size size, const Affine& localToFrame, Color4B color) override;
    void setClip(const PixelRect* clip) override;
    bool clipsExactly(const DrawItem& item) const override;
    bool hidesArea(const DrawItem& item, const PixelRect& area) const override;
    bool software() const { return software_; }
    unsigned drawCalls() const override { return drawCalls_; }
    void resetDrawCalls() override { drawCalls_ = 0; }
    DrawCallMix callMix() const override {
        DrawCallMix mix = mix_;
        mix.scaledCopies = scaled_.made();
        return mix;
    }

private:
    void countArea(const QuadPlan& plan, const FrameQuad& quad);
    // The call drawTexture makes for these arguments.
    QuadPlan planTexture(bool rotated, Size local, const Affine& localToFrame, FrameQuad& quad) const;
    // True when an upright copy to `plan` goes through a scaled copy of the picture.
    bool usesScaledCopy(const QuadPlan& plan, int sourceW, int sourceH, float textureScale) const;
    // Where a copy at its drawn size lands (`dst`), and the source pixels it holds; false: nowhere.
    bool scaledCopyPlace(const QuadPlan& plan, const SDL_Rect& src, SDL_Rect& dst, SDL_Rect& part) const;
    // The rectangles of a copy drawn straight; false when nothing of it shows.
    bool straightCopyPlace(const QuadPlan& plan, const SDL_Rect& src, SDL_Rect& shownSrc,
                           SDL_FRect& shownDst) const;
    // Blends (or copies, SDL_BLENDMODE_NONE) the `from` pixels of a streaming texture onto `at`
    // in the frame, as SDL would; false where SDL must (another kind of texture, target or pixel
    // layout, no blitter like SDL's).
    bool blendOurselves(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& at, SDL_BlendMode mode);
    SDL_Renderer* renderer_;
    SDL_Surface* surface_ = nullptr;
    ScaledCopies scaled_;
    // Copies of pictures the shown frame does not draw: at most this many pixels (a quarter of a
    // frame with the budget of 2.5 frames), looked at every few frames drawn.
    long long spareCopies_ = 0;
    unsigned shownFrames_ = 0;
    std::vector<uint64_t> shownSerials_;
    bool clipped_ = false;
    PixelRect clip_;
    bool software_ = false;
    unsigned drawCalls_ = 0;
    DrawCallMix mix_;
};

// Draws nothing; counts nothing.
class NullRenderer : public Renderer {
public:
    void clear(Color4B) override {}
    void drawTexture(const Texture&, const Rect&, bool, Size, const Affine&, Color3B, uint8_t) override {}
    void fillRect(Size, const Affine&, Color4B) override {}
    unsigned drawCalls() const override { return 0; }
};

} // namespace engine
