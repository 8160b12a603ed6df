// Drawing on an SDL_Renderer with the cheapest call that is exact for each transform.
#include "SdlRenderer.h"

#include "../DrawList.h"
#include "PixelBlend.h"
#include "SdlTexture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Keeps the part of a convex polygon where coordinate `axis` (0: x, 1: y) is on the `keepAbove`
// side of `bound`; returns the new corner count (at most one more than before).
int clipPolygon(const SDL_Vertex* in, int n, SDL_Vertex* out, int axis, float bound, bool keepAbove) {
    auto coord = [axis](const SDL_Vertex& v) { return axis == 0 ? v.position.x : v.position.y; };
    auto inside = [&](const SDL_Vertex& v) { return keepAbove ? coord(v) >= bound : coord(v) <= bound; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const SDL_Vertex& p = in[i];
        const SDL_Vertex& q = in[(i + 1) % n];
        if (inside(p)) out[m++] = p;
        if (inside(p) != inside(q)) {
            const float t = (bound - coord(p)) / (coord(q) - coord(p));
            SDL_Vertex v = p;
            v.position = {p.position.x + t * (q.position.x - p.position.x),
                          p.position.y + t * (q.position.y - p.position.y)};
            v.tex_coord = {p.tex_coord.x + t * (q.tex_coord.x - p.tex_coord.x),
                           p.tex_coord.y + t * (q.tex_coord.y - p.tex_coord.y)};
            out[m++] = v;
        }
    }
    return m;
}

// One parallelogram clipped to the frame, as a fan of triangles: SDL's software triangles must stay
// inside their target, and nothing outside it needs drawing anyway.
void drawClipped(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex corners[4], Size frame) {
    SDL_Vertex a[8], b[8];
    for (int i = 0; i < 4; ++i)
        a[i] = corners[i];
    int n = clipPolygon(a, 4, b, 0, 0, true);
    n = clipPolygon(b, n, a, 0, frame.width, false);
    n = clipPolygon(a, n, b, 1, 0, true);
    n = clipPolygon(b, n, a, 1, frame.height, false);
    if (n < 3) return;
    int indices[18];
    for (int i = 1; i + 1 < n; ++i) {
        indices[3 * (i - 1)] = 0;
        indices[3 * (i - 1) + 1] = i;
        indices[3 * (i - 1) + 2] = i + 1;
    }
    SDL_RenderGeometry(r, tex, a, n, indices, 3 * (n - 2));
}

// The quad in pieces of at most kPiece pixels a side (SDL's software triangles overflow on large
// ones), each clipped to the frame. Texture coordinates follow the quad's own affine mapping.
void drawTriangles(SDL_Renderer* r, SDL_Texture* tex, const QuadPlan& plan, const float uv[4][2],
                   SDL_Color colour, Size frame) {
    constexpr float kPiece = 256;
    const Vec2 origin = plan.corners[0];
    const Vec2 xEdge = plan.corners[1] - origin, yEdge = plan.corners[3] - origin;
    const int nx = std::clamp(int(std::ceil(xEdge.length() / kPiece)), 1, 64);
    const int ny = std::clamp(int(std::ceil(yEdge.length() / kPiece)), 1, 64);
    auto vertex = [&](float s, float t) {
        SDL_Vertex v;
        const Vec2 p = origin + xEdge * s + yEdge * t;
        v.position = {p.x, p.y};
        v.color = colour;
        v.tex_coord = {uv[0][0] + s * (uv[1][0] - uv[0][0]) + t * (uv[3][0] - uv[0][0]),
                       uv[0][1] + s * (uv[1][1] - uv[0][1]) + t * (uv[3][1] - uv[0][1])};
        return v;
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float s0 = float(i) / float(nx), s1 = float(i + 1) / float(nx);
            const float t0 = float(j) / float(ny), t1 = float(j + 1) / float(ny);
            const SDL_Vertex piece[4] = {vertex(s0, t0), vertex(s1, t0), vertex(s1, t1), vertex(s0, t1)};
            drawClipped(r, tex, piece, frame);
        }
}

} // namespace

void SdlRenderer::countArea(const QuadPlan& plan, const FrameQuad& q) {
    // What is drawn lies within the frame and the clip.
    float left = 0, top = 0, right = frame_.width, bottom = frame_.height;
    if (clipped_) {
        left = std::max(left, float(clip_.x));
        top = std::max(top, float(clip_.y));
        right = std::min(right, float(clip_.right()));
        bottom = std::min(bottom, float(clip_.bottom()));
    }
    auto overlap = [&](float x0, float y0, float x1, float y1) {
        const float w = std::min(x1, right) - std::max(x0, left),
                    h = std::min(y1, bottom) - std::max(y0, top);
        return w > 0 && h > 0 ? double(w) * double(h) : 0.0;
    };
    if (plan.kind == QuadPlan::Kind::Copy) {
        coveredArea_ += overlap(plan.x, plan.y, plan.x + plan.w, plan.y + plan.h);
        return;
    }
    // Turned or sheared: the parallelogram's own area, or less where the frame or clip cuts its
    // bounding box (the unit square's under the quad's own mapping).
    const Affine quad{q.xEdge.x, q.xEdge.y, q.yEdge.x, q.yEdge.y, q.topLeft.x, q.topLeft.y};
    const Rect box = quad.applyToRect({0, 0, 1, 1});
    const double own = std::fabs(double(q.xEdge.x) * q.yEdge.y - double(q.xEdge.y) * q.yEdge.x);
    coveredArea_ += std::min(own, overlap(box.minX(), box.minY(), box.maxX(), box.maxY()));
}

void SdlRenderer::clear(Color4B c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (!clipped_) {
        SDL_RenderClear(renderer_);
        return;
    }
    // SDL's clear ignores the clip.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Rect r{clip_.x, clip_.y, clip_.w, clip_.h};
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::setClip(const PixelRect* clip) {
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
    const SDL_Rect r{clip_.x, clip_.y, clip_.w, clip_.h};
    SDL_RenderSetClipRect(renderer_, clip ? &r : nullptr);
}

QuadPlan SdlRenderer::planTexture(bool rotated, Size local, const Affine& m, FrameQuad& q) const {
    q = rotated ? frameQuadTurned(local, m) : frameQuad(local, m);
    QuadPlan plan = planQuad(q.topLeft, q.xEdge, q.yEdge);
    if (plan.kind == QuadPlan::Kind::Rotated && software_) {
        // A turning copy in software builds a whole turned image first; triangles draw in place.
        plan = planQuad(q.topLeft, q.xEdge, q.yEdge, true);
    }
    return plan;
}

// The whole pixels an upright copy covers: from its rounded left edge to its rounded right edge,
// so that a copy never reaches beyond the pixels its bounds touch.
static SDL_Rect copyPixels(const QuadPlan& plan) {
    const int x0 = int(std::lround(plan.x)), y0 = int(std::lround(plan.y));
    return {x0, y0, int(std::lround(plan.x + plan.w)) - x0, int(std::lround(plan.y + plan.h)) - y0};
}

// SDL's software renderer first scales a copy that hangs over the target's edge into a picture of
// its whole drawn size: a background stretched over a thin frame's width would take gigabytes. A
// copy drawn larger than `most` pixels is cut to the source pixels the frame shows (whole ones, so
// its sampling stays that of the whole copy). False when nothing of it shows.
static bool cutToFrame(SDL_Rect& src, SDL_FRect& dst, Size frame, double most) {
    if (double(dst.w) * double(dst.h) <= most || src.w <= 0 || src.h <= 0) return true;
    const double kx = double(dst.w) / src.w, ky = double(dst.h) / src.h;
    const double x0 = std::max(0.0, double(dst.x)), x1 = std::min(double(frame.width), double(dst.x) + dst.w);
    const double y0 = std::max(0.0, double(dst.y)),
                 y1 = std::min(double(frame.height), double(dst.y) + dst.h);
    if (x0 >= x1 || y0 >= y1) return false;
    const int sx0 = std::max(0, int(std::floor((x0 - dst.x) / kx))),
              sx1 = std::min(src.w, int(std::ceil((x1 - dst.x) / kx)));
    const int sy0 = std::max(0, int(std::floor((y0 - dst.y) / ky))),
              sy1 = std::min(src.h, int(std::ceil((y1 - dst.y) / ky)));
    dst = {float(dst.x + sx0 * kx), float(dst.y + sy0 * ky), float((sx1 - sx0) * kx),
           float((sy1 - sy0) * ky)};
    src = {src.x + sx0, src.y + sy0, sx1 - sx0, sy1 - sy0};
    return src.w > 0 && src.h > 0;
}

bool SdlRenderer::usesScaledCopy(const QuadPlan& plan, int sourceW, int sourceH, float textureScale) const {
    if (!software_ || plan.kind != QuadPlan::Kind::Copy || plan.flipH || plan.flipV) return false;
    // Under SDL's own output scale (a window scaling its frames) copies are scaled again anyway.
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (sx != 1 || sy != 1) return false;
    const SDL_Rect px = copyPixels(plan);
    if ((px.w == sourceW && px.h == sourceH) || !scaled_.fits(px.w, px.h)) return false;
    // Only a picture drawn at its design size (at the frame's pixels per unit), both ways: the
    // scene's own pictures, few and steady. A bar stretched to a changing length, a zoom or a
    // picture scaled up on purpose would make copy after copy; they are drawn scaled, and whole.
    const float kx = float(px.w) / float(sourceW), ky = float(px.h) / float(sourceH);
    const float natural = pixelScale_ / textureScale;
    const float slack = 0.01f * natural + 1.5f / float(std::min(sourceW, sourceH));
    return std::fabs(kx - natural) <= slack && std::fabs(ky - natural) <= slack;
}

bool SdlRenderer::scaledCopyPlace(const QuadPlan& plan, const SDL_Rect& src, SDL_Rect& dst,
                                  SDL_Rect& part) const {
    dst = copyPixels(plan);
    part = src;
    // A picture larger than the frame (a background wider than the screen) is copied only as
    // far as the frame shows it, in whole source pixels: the same part every frame it stays.
    const double frameArea = double(frame_.width) * double(frame_.height);
    if (double(dst.w) * double(dst.h) > frameArea) {
        SDL_FRect shown{float(dst.x), float(dst.y), float(dst.w), float(dst.h)};
        if (!cutToFrame(part, shown, frame_, frameArea)) return false;
        const int x0 = int(std::lround(shown.x)), y0 = int(std::lround(shown.y));
        dst = {x0, y0, int(std::lround(shown.x + shown.w)) - x0, int(std::lround(shown.y + shown.h)) - y0};
    }
    return true;
}

bool SdlRenderer::straightCopyPlace(const QuadPlan& plan, const SDL_Rect& src, SDL_Rect& shownSrc,
                                    SDL_FRect& shownDst) const {
    shownSrc = src;
    shownDst = {plan.x, plan.y, plan.w, plan.h};
    const double most = 4.0 * double(frame_.width) * double(frame_.height);
    return !software_ || cutToFrame(shownSrc, shownDst, frame_, most);
}

// The source pixels of a draw, in the texture's own pixels.
static SDL_Rect sourcePixels(const Rect& source, bool rotated, float k) {
    const float sw = (rotated ? source.size.height : source.size.width) * k;
    const float sh = (rotated ? source.size.width : source.size.height) * k;
    return {int(std::lround(source.origin.x * k)), int(std::lround(source.origin.y * k)),
            int(std::lround(sw)), int(std::lround(sh))};
}

bool SdlRenderer::hidesArea(const DrawItem& item, const PixelRect& area) const {
    // An opaque picture at full opacity is copied without blending (whatever its tint); only an
    // upright copy's pixels are known here. Under SDL's output scale its rectangles are scaled.
    if (!software_ || item.kind != DrawItem::Kind::Texture || item.rotated || item.alpha != 255 ||
        !item.texture || !item.texture->isOpaque() || area.empty())
        return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (sx != 1 || sy != 1) return false;
    FrameQuad q;
    const QuadPlan plan = planTexture(false, item.local, item.localToFrame, q);
    if (plan.kind != QuadPlan::Kind::Copy || plan.flipH || plan.flipV) return false;
    const SDL_Rect src = sourcePixels(item.source, false, item.textureScale);
    // Both ways it may be drawn must cover the area: through a copy at its drawn size, and
    // straight (where no copy can be made), whose rectangle SDL truncates. A scaled blit fills
    // its whole rectangle within the clip.
    auto covers = [&](const SDL_Rect& r) { return intersection({r.x, r.y, r.w, r.h}, area) == area; };
    if (usesScaledCopy(plan, src.w, src.h, item.textureScale)) {
        SDL_Rect dst, part;
        if (!scaledCopyPlace(plan, src, dst, part) || !covers(dst)) return false;
    }
    SDL_Rect shownSrc;
    SDL_FRect shownDst;
    if (!straightCopyPlace(plan, src, shownSrc, shownDst)) return false;
    return covers({int(shownDst.x), int(shownDst.y), int(shownDst.w), int(shownDst.h)});
}

bool SdlRenderer::clipsExactly(const DrawItem& item) const {
    // A GPU works each pixel out on its own; so do software fills and triangles.
    if (!software_ || item.kind == DrawItem::Kind::Fill) return true;
    FrameQuad q;
    const QuadPlan plan = planTexture(item.rotated, item.local, item.localToFrame, q);
    if (plan.kind != QuadPlan::Kind::Copy) return true;
    // A copy is a plain blit at its own size, or through a copy scaled to its size; under SDL's
    // output scale it is neither (SDL truncates the scaled size).
    const float k = item.textureScale;
    const int sw = int(std::lround((item.rotated ? item.source.size.height : item.source.size.width) * k));
    const int sh = int(std::lround((item.rotated ? item.source.size.width : item.source.size.height) * k));
    if (!item.rotated && usesScaledCopy(plan, sw, sh, k)) return true;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    return int(plan.w * sx) == sw && int(plan.h * sy) == sh;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& source, bool rotated, Size local,
                              const Affine& m, Color3B tint, uint8_t alpha) {
    if (alpha == 0) return;
    // Another backend's texture (a node kept across a restart) draws nothing. Its pixels are asked
    // for only where they are drawn from: a picture drawn through its scaled copy may have let them go.
    const auto* sdlTexture = dynamic_cast<const SdlTexture*>(&texture);
    if (!sdlTexture || !sdlTexture->belongsTo(renderer_)) return;
    FrameQuad q;
    const QuadPlan plan = planTexture(rotated, local, m, q);
    if (plan.kind == QuadPlan::Kind::Empty) return;

    // Source rectangles are in design units; a picture of a larger set has `scale` pixels to each.
    // A turned source occupies its height along the atlas x axis.
    const float k = texture.scale();
    const float sw = (rotated ? source.size.height : source.size.width) * k;
    const float sh = (rotated ? source.size.width : source.size.height) * k;
    const SDL_Rect src{int(std::lround(source.origin.x * k)), int(std::lround(source.origin.y * k)),
                       int(std::lround(sw)), int(std::lround(sh))};
    ++drawCalls_;
    countArea(plan, q);
    const SDL_BlendMode blend =
        sdlTexture->opaque() && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;

    if (plan.kind == QuadPlan::Kind::Geometry) {
        SDL_Texture* tex = sdlTexture->handle(renderer_);
        if (!tex) return;
        // Vertex colours carry tint and alpha; the texture's own modulation must not apply twice.
        SDL_SetTextureBlendMode(tex, blend);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        const float tw = float(texture.pixelWidth()), th = float(texture.pixelHeight());
        const float u0 = src.x / tw, v0 = src.y / th, u1 = (src.x + src.w) / tw, v1 = (src.y + src.h) / th;
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        drawTriangles(renderer_, tex, plan, uv, SDL_Color{tint.r, tint.g, tint.b, alpha}, frame_);
        ++mix_.triangles;
        return;
    }

    if (!rotated && usesScaledCopy(plan, src.w, src.h, k)) {
        SDL_Rect dst, part;
        if (!scaledCopyPlace(plan, src, dst, part)) return;
        const double across = double(plan.w) / double(sw);
        if (const ScaledCopies::Part copy = scaled_.get(*sdlTexture, part, dst.w, dst.h, across);
            copy.texture) {
            const SDL_Rect at{dst.x, dst.y, copy.rect.w, copy.rect.h};
            ++mix_.copies;
            const bool plain = alpha == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255;
            if (plain && blendOurselves(copy.texture, copy.rect, at, blend)) return;
            SDL_SetTextureBlendMode(copy.texture, blend);
            SDL_SetTextureColorMod(copy.texture, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(copy.texture, alpha);
            SDL_RenderCopy(renderer_, copy.texture, &copy.rect, &at);
            return;
        }
    }
    SDL_Texture* tex = sdlTexture->handle(renderer_);
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, blend);
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, alpha);
    const SDL_FRect dst{plan.x, plan.y, plan.w, plan.h};
    const int flip = (plan.flipH ? SDL_FLIP_HORIZONTAL : 0) | (plan.flipV ? SDL_FLIP_VERTICAL : 0);
    if (plan.kind == QuadPlan::Kind::Copy && flip == 0) {
        SDL_Rect shownSrc;
        SDL_FRect shownDst;
        if (!straightCopyPlace(plan, src, shownSrc, shownDst)) return;
        // At its own size (SDL truncates the rectangle) a picture is blended like a copy.
        const SDL_Rect at{int(shownDst.x), int(shownDst.y), int(shownDst.w), int(shownDst.h)};
        const bool plain = alpha == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255;
        if (plain && at.w == shownSrc.w && at.h == shownSrc.h && blendOurselves(tex, shownSrc, at, blend)) {
            ++mix_.copies;
            return;
        }
        SDL_RenderCopyF(renderer_, tex, &shownSrc, &shownDst);
        ++mix_.copies;
    } else {
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, plan.angle, nullptr, SDL_RendererFlip(flip));
        if (plan.kind == QuadPlan::Kind::Copy)
            ++mix_.copies;
        else
            ++mix_.rotated;
    }
}

void SdlRenderer::noteShown(const std::vector<DrawItem>& shown) {
    // Cheap (the serials of a few hundred draws), but no need for it every frame.
    if (!software_ || scaled_.size() == 0 || shownFrames_++ % 16 != 0) return;
    shownSerials_.clear();
    for (const DrawItem& item : shown)
        if (item.kind == DrawItem::Kind::Texture) shownSerials_.push_back(item.textureSerial);
    std::sort(shownSerials_.begin(), shownSerials_.end());
    scaled_.keepShown(shownSerials_, spareCopies_);
}

SDL_Surface* SdlRenderer::frameSurface() const {
    if (SDL_GetRenderTarget(renderer_)) return nullptr; // a canvas
    if (surface_) return surface_;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool SdlRenderer::blendOurselves(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& at,
                                 SDL_BlendMode mode) {
    const bool blended = mode == SDL_BLENDMODE_BLEND;
    if (!software_ || !blendsLikeSdl() || (!blended && mode != SDL_BLENDMODE_NONE)) return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(texture, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        (format != SDL_PIXELFORMAT_ARGB8888 && (!blended || format != SDL_PIXELFORMAT_ABGR8888)))
        return false;
    // What SDL still holds queued lands first, and so does any resize it has taken in (the
    // window's surface is then made anew).
    SDL_RenderFlush(renderer_);
    SDL_Surface* frame = frameSurface();
    if (!frame || frame->format->BytesPerPixel != 4 || frame->format->Rmask != 0xff0000 ||
        frame->format->Gmask != 0xff00 || frame->format->Bmask != 0xff || SDL_MUSTLOCK(frame))
        return false;
    // Copied, an ARGB frame takes the pixels as they are (SDL copies them straight), one without
    // alpha (RGB888) with the alpha byte cleared.
    if (!blended && frame->format->Amask != 0 && frame->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    if (view.x != 0 || view.y != 0) return false;
    // SDL cuts a source reaching beyond its picture and then scales it to the target.
    if (from.x < 0 || from.y < 0 || from.x + from.w > tw || from.y + from.h > th) return false;
    // Where SDL's blit would land: within the viewport, the clip and the surface.
    PixelRect r = intersection({at.x, at.y, at.w, at.h},
                               {0, 0, std::min(view.w, frame->w), std::min(view.h, frame->h)});
    if (clipped_) r = intersection(r, clip_);
    if (r.empty()) return true;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    const auto* src = static_cast<const uint32_t*>(pixels) + ptrdiff_t(from.y + r.y - at.y) * (pitch / 4) +
                      (from.x + r.x - at.x);
    auto* dst =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + ptrdiff_t(r.y) * frame->pitch) +
        r.x;
    if (!blended)
        copyOver(src, pitch / 4, dst, frame->pitch / 4, r.w, r.h,
                 frame->format->Amask ? 0xffffffffu : 0xffffffu);
    else if (format == SDL_PIXELFORMAT_ARGB8888)
        blendOver(src, pitch / 4, dst, frame->pitch / 4, r.w, r.h);
    else
        blendSwappedOver(src, pitch / 4, dst, frame->pitch / 4, r.w, r.h);
    SDL_UnlockTexture(texture);
    return true;
}

void SdlRenderer::fillRect(Size size, const Affine& m, Color4B c) {
    if (c.a == 0) return;
    const FrameQuad q = frameQuad(size, m);
    const QuadPlan plan = planQuad(q.topLeft, q.xEdge, q.yEdge);
    if (plan.kind == QuadPlan::Kind::Empty) return;
    ++drawCalls_;
    ++mix_.fills;
    countArea(plan, q);
    if (plan.kind == QuadPlan::Kind::Copy) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        const SDL_FRect r{plan.x, plan.y, plan.w, plan.h};
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    QuadPlan corners = plan;
    if (plan.kind == QuadPlan::Kind::Rotated) {
        corners.corners[0] = q.topLeft;
        corners.corners[1] = q.topLeft + q.xEdge;
        corners.corners[2] = q.topLeft + q.xEdge + q.yEdge;
        corners.corners[3] = q.topLeft + q.yEdge;
    }
    const float uv[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    drawTriangles(renderer_, nullptr, corners, uv, SDL_Color{c.r, c.g, c.b, c.a}, frame_);
}

} // namespace engine
