// The splash's backdrop composed by the CPU: tables made once per frame size, then each turn of the
// rays writes the pixels whose picture can have changed, row by row along each wedge edge.
#include "RayBackdrop.h"

#include "RayBlend.h"
#include "RowWorkers.h"
#include "Stage.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kRadii = 96;    // distance steps over the ray picture's half width
constexpr int kAngleBits = 9; // 512 angle steps from one wedge to the next
constexpr int kAngles = 1 << kAngleBits;
constexpr int kAhead = 3;                // rows whose memory is fetched ahead
constexpr float kPlaceSlack = 1.0f / 64; // frame pixels the rays' centre may wander by and stay
constexpr uint8_t kOutside = 255;        // a frame pixel beyond the ray picture
constexpr float kTurn = 6.28318530718f;
static_assert(kRadii < kOutside);

uint8_t alphaOf(uint32_t argb) { return uint8_t(argb >> 24); }

// Bilinear sample of a picture at (x, y) in pixel units (pixel centres at .5), edges clamped.
uint32_t sample(const PixelImage& image, float x, float y) {
    if (image.width <= 0 || image.height <= 0) return 0xff000000u;
    x = std::clamp(x - 0.5f, 0.0f, float(image.width - 1));
    y = std::clamp(y - 0.5f, 0.0f, float(image.height - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    const uint32_t p[4] = {
        image.pixels[size_t(y0) * image.width + x0], image.pixels[size_t(y0) * image.width + x1],
        image.pixels[size_t(y1) * image.width + x0], image.pixels[size_t(y1) * image.width + x1]};
    const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float v = 0;
        for (int i = 0; i < 4; ++i)
            v += w[i] * float((p[i] >> shift) & 0xff);
        out |= uint32_t(v + 0.5f) << shift;
    }
    return out;
}

// atan2 within about 0.01 degrees, in radians from 0 to a turn (0 along +x, y down).
float angleOf(float dy, float dx) {
    const float ax = std::fabs(dx), ay = std::fabs(dy);
    const float lo = std::min(ax, ay), hi = std::max(ax, ay);
    if (hi == 0) return 0;
    const float t = lo / hi, t2 = t * t;
    // Odd polynomial for atan on [0, 1].
    float a = t * (0.99997726f +
                   t2 * (-0.33262347f +
                         t2 * (0.19354346f + t2 * (-0.11643287f + t2 * (0.05265332f - t2 * 0.01172120f)))));
    if (ay > ax) a = 1.57079633f - a;
    if (dx < 0) a = 3.14159265f - a;
    if (dy < 0) a = kTurn - a;
    return a;
}

// Where an angle falls between one wedge and the next, in 65536ths of that step.
uint16_t phaseOf(float radians, int wedges) {
    const float x = radians / kTurn * float(wedges);
    const float t = x - std::floor(x); // from 0 to 1, for angles either side of 0 (fmod's, cheaper)
    return uint16_t(uint32_t(t * 65536.0f + 0.5f) & 0xffffu);
}

float wrapped(float radians) {
    radians = std::fmod(radians, kTurn);
    if (radians > kTurn / 2) radians -= kTurn;
    if (radians < -kTurn / 2) radians += kTurn;
    return radians;
}

// From a sprite's local space (y up) to its picture's pixels (y down).
Affine localToPicture(const Sprite& sprite, const PixelImage& image) {
    const Size cs = sprite.contentSize();
    if (cs.width <= 0 || cs.height <= 0) return {};
    return {float(image.width) / cs.width, 0, 0, -float(image.height) / cs.height, 0, float(image.height)};
}

bool decodeSet(const std::string& name, PixelImage& out) {
    const auto path = Stage::get().files().resolve(name);
    if (!path) return false;
    int found = 1;
    const std::string file = TextureCache::variantOf(*path, Stage::get().textures().scale(), found);
    std::string error;
    return Stage::get().backend().decodeImage(file, out, error);
}

} // namespace

RefPtr<RayBackdrop> RayBackdrop::create(const std::string& background, const std::string& rays,
                                        int rayCount) {
    RefPtr<RayBackdrop> node = adopt(new RayBackdrop());
    if (!node->build(background, rays, rayCount)) return nullptr;
    return node;
}

bool RayBackdrop::build(const std::string& background, const std::string& rays, int rayCount) {
    if (!Node::init()) return false;
    backgroundFile_ = background;
    raysFile_ = rays;
    rayCount_ = std::max(1, rayCount);
    RefPtr<Sprite> b = Sprite::createFromFile(background);
    RefPtr<Sprite> r = Sprite::createFromFile(rays);
    if (!b || !r) return false;
    addChild(b);
    addChild(r);
    background_ = b.get();
    rays_ = r.get();
    return true;
}

void RayBackdrop::onEnter() {
    Node::onEnter();
    composing_ = false;
    if (!composingAllowed_ || !Stage::exists() || !background_->hasImage() || !rays_->hasImage()) return;
    // A probe: only a backend that draws in software hands out pixel textures.
    if (!Stage::get().backend().makePixelTexture(1, 1)) return;
    if (!decodeSet(backgroundFile_, backgroundImage_) || !decodeSet(raysFile_, raysImage_)) return;

    // The rays' alpha in polar steps, and their colour (the most opaque pixel's).
    const PixelImage& img = raysImage_;
    uint32_t best = 0;
    for (uint32_t p : img.pixels)
        if (alphaOf(p) > alphaOf(best)) best = p;
    rayColour_ = best & 0xffffffu;
    const float half = float(img.width) / 2;
    texelsPerRadius_ = half / float(kRadii);
    polar_.assign(size_t(kRadii) * kAngles, 0);
    // One wedge and the gap after it: every other is the same.
    const float step = kTurn / float(rayCount_);
    for (int r = 0; r < kRadii; ++r) {
        const float rho = (float(r) + 0.5f) * texelsPerRadius_;
        for (int a = 0; a < kAngles; ++a) {
            const float theta = (float(a) + 0.5f) * step / float(kAngles);
            polar_[size_t(r) * kAngles + a] =
                alphaOf(sample(img, float(img.width) / 2 + rho * std::cos(theta),
                               float(img.height) / 2 + rho * std::sin(theta)));
        }
    }
    measureEdges();
    scratch_.resize(size_t(Stage::get().rowWorkers().workers()));
    for (Scratch& s : scratch_)
        s.spans.reserve(size_t(2 * rayCount_ + 1));
    edges_.reserve(size_t(2 * rayCount_));
    composing_ = true;
    background_->setVisible(false);
    rays_->setVisible(false);
}

void RayBackdrop::measureEdges() {
    // The picture's resampling leaves faint ripples a few levels deep beside each edge; they are
    // levelled to the flat value next to them, so that the edges' soft bands stay narrow.
    constexpr int kRipple = 3;
    edgeTexels_ = 0;
    const float edgeTurn = kTurn / float(2 * rayCount_);
    for (int r = 0; r < kRadii; ++r) {
        uint8_t* row = &polar_[size_t(r) * kAngles];
        const auto [lo, hi] = std::minmax_element(row, row + kAngles);
        const uint8_t low = *lo, high = *hi;
        for (int a = 0; a < kAngles; ++a) {
            if (row[a] + kRipple >= high)
                row[a] = high;
            else if (row[a] <= low + kRipple)
                row[a] = low;
        }
        // How far from its edge a value between the two lies, in picture pixels (the middle,
        // where the edges meet, is always drawn whole).
        const float rho = (float(r) + 1) * texelsPerRadius_;
        if (rho < 4) continue;
        for (int a = 0; a < kAngles; ++a) {
            if (row[a] == low || row[a] == high) continue;
            const float theta = (float(a) + 0.5f) * 2 * edgeTurn / float(kAngles);
            const float off = std::fabs(theta - std::round(theta / edgeTurn) * edgeTurn);
            edgeTexels_ = std::max(edgeTexels_, (off + 2 * edgeTurn / float(kAngles)) * rho);
        }
    }
}

void RayBackdrop::onExit() {
    release();
    if (composing_) {
        background_->setVisible(true);
        rays_->setVisible(true);
        composing_ = false;
    }
    Node::onExit();
}

void RayBackdrop::release() {
    scratch_.clear();
    picture_ = nullptr;
    width_ = height_ = 0;
    std::vector<Cell>().swap(cells_);
    std::vector<uint8_t>().swap(polar_);
    backgroundImage_ = {};
    raysImage_ = {};
}

bool RayBackdrop::placeRays(const Affine& nodeToFrame, RayPlace& place) const {
    const Affine toPicture = localToPicture(*rays_, raysImage_);
    const Affine frameFromPicture = nodeToFrame * rays_->nodeToParent() * toPicture.inverse();
    const Vec2 centre = frameFromPicture.apply({float(raysImage_.width) / 2, float(raysImage_.height) / 2});
    const Vec2 xAxis{frameFromPicture.a, frameFromPicture.b};
    // Rounded, so that the turn's rounding in the transform never moves a pixel to another step.
    auto snap = [](float v, float grid) { return std::round(v * grid) / grid; };
    place.cx = snap(centre.x, 256);
    place.cy = snap(centre.y, 256);
    place.pixelsPerTexel = snap(xAxis.length(), 4096);
    place.angle = std::atan2(xAxis.y, xAxis.x);
    return place.pixelsPerTexel > 0;
}

void RayBackdrop::buildTables(const Affine& nodeToFrame, int w, int h) {
    const size_t n = size_t(w) * size_t(h);
    cells_.resize(n);
    const Affine backgroundFromFrame = localToPicture(*background_, backgroundImage_) *
                                       (nodeToFrame * background_->nodeToParent()).inverse();
    RayPlace place;
    placeRays(nodeToFrame, place);
    // Rows shared out among the row workers: the first frame of the splash waits on this.
    const struct {
        RayBackdrop* self;
        Affine backgroundFromFrame;
        RayPlace place;
        float stepsPerPixel;
        int w;
    } job{this, backgroundFromFrame, place, 1.0f / (place.pixelsPerTexel * texelsPerRadius_), w};
    Stage::get().rowWorkers().forRows(h, [&job](int y, int) {
        for (int x = 0; x < job.w; ++x) {
            const Vec2 p = job.backgroundFromFrame.apply({float(x) + 0.5f, float(y) + 0.5f});
            Cell& cell = job.self->cells_[size_t(y) * size_t(job.w) + size_t(x)];
            cell.base = sample(job.self->backgroundImage_, p.x, p.y) | 0xff000000u;
            const float dx = float(x) + 0.5f - job.place.cx, dy = float(y) + 0.5f - job.place.cy;
            const float step = std::sqrt(dx * dx + dy * dy) * job.stepsPerPixel;
            cell.radius = step < float(kRadii) ? uint8_t(step) : kOutside;
            cell.phase = phaseOf(angleOf(dy, dx), job.self->rayCount_);
        }
    });
}

void RayBackdrop::composeRow(uint32_t* pixels, int pitch, int y, int x0, int x1, uint16_t shift,
                             Scratch& scratch) {
    // Composed pixel (x, y) is the frame's block of coarse x coarse pixels from (x, y) * coarse.
    // Members copied to locals: the compiler cannot tell the pixel stores from them.
    const int coarse = coarse_;
    const size_t picturePitch = size_t(pitch), framePitch = size_t(frame_.pitch);
    uint32_t* out = pixels + size_t(y) * size_t(coarse) * picturePitch;
    uint32_t* onFrame = frame_.pixels ? frame_.pixels + size_t(y) * size_t(coarse) * framePitch : nullptr;
    // The composition's last row and column may lie past an odd frame's edge.
    const int frameWidth = frame_.width, rowsOnFrame = std::min(coarse, frame_.height - y * coarse);
    const Cell* cells = cells_.data() + size_t(y) * size_t(width_);
    const uint8_t* polar = polar_.data();
    // A run at a time: each pixel's background and alpha looked up, then blended together.
    constexpr int kRun = 64;
    uint32_t bases[kRun], composed[kRun];
    uint8_t alphas[kRun];
    for (int from = x0; from < x1; from += kRun) {
        const int n = std::min(kRun, x1 - from);
        for (int i = 0; i < n; ++i) {
            const Cell cell = cells[from + i];
            bases[i] = cell.base;
            alphas[i] = cell.radius == kOutside ? 0
                                                : polar[size_t(cell.radius) * kAngles +
                                                        (uint16_t(cell.phase - shift) >> (16 - kAngleBits))];
        }
        blendRays(bases, alphas, rayColour_, composed, n);
        if (coarse == 1) {
            std::copy_n(composed, n, out + from);
            if (onFrame) std::copy_n(composed, n, onFrame + from);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const int x = (from + i) * coarse;
            for (int j = 0; j < coarse; ++j)
                std::fill_n(out + size_t(j) * picturePitch + size_t(x), coarse, composed[i]);
            if (!onFrame) continue;
            const int across = std::min(coarse, frameWidth - x);
            for (int j = 0; j < rowsOnFrame && across > 0; ++j)
                std::fill_n(onFrame + size_t(j) * framePitch + size_t(x), across, composed[i]);
        }
    }
    scratch.written += x1 - x0;
    if (onFrame)
        scratch.onFrame = unionOf(scratch.onFrame, {x0 * coarse, y * coarse, (x1 - x0) * coarse, coarse});
}

void RayBackdrop::composeBands(uint32_t* pixels, int pitch, const RayPlace& was, const RayPlace& now) {
    // Past the soft band along each edge (measured from the picture), either side is flat.
    const float margin = edgeTexels_ * now.pixelsPerTexel + 1;
    const float reach = float(raysImage_.width) / 2 * now.pixelsPerTexel + margin;
    const uint16_t shift = phaseOf(now.angle, rayCount_);
    const int edges = 2 * rayCount_;
    const float edgeStep = kTurn / float(edges);
    // Each edge's direction before and after the turn.
    edges_.clear();
    for (int e = 0; e < edges; ++e) {
        const float a0 = was.angle + float(e) * edgeStep, a1 = now.angle + float(e) * edgeStep;
        edges_.push_back({std::cos(a0), std::sin(a0), std::cos(a1), std::sin(a1)});
    }
    band_ = {pixels, pitch, now.cx, now.cy, margin, reach, shift};
    // Shared out on a large frame only: one core keeps a smaller one's rows in its cache.
    Stage::get().rowWorkers().forRows(
        height_, [this](int y, int worker) { composeBandRow(y, scratch_[size_t(worker)]); }, sharedFrame());
}

void RayBackdrop::composeBandRow(int y, Scratch& scratch) {
    const BandJob& job = band_;
    uint32_t* const pixels = job.pixels;
    const int pitch = job.pitch;
    const float margin = job.margin, reach = job.reach;
    const uint16_t shift = job.shift;
    std::vector<std::pair<int, int>>& spans = scratch.spans;
    {
        const float dy = float(y) + 0.5f - job.cy;
        if (std::fabs(dy) >= reach) return;
        const float chord = std::sqrt(reach * reach - dy * dy);
        const int left = std::max(0, int(std::floor(job.cx - chord)));
        const int right = std::min(width_, int(std::ceil(job.cx + chord)));
        if (left >= right) return;
        spans.clear();
        // Rows through the middle meet every edge.
        bool whole = std::fabs(dy) <= margin + 1;
        for (const Edge& edge : edges_) {
            if (whole) break;
            const float s0 = edge.s0, s1 = edge.s1;
            const bool meets0 = s0 * dy > 0, meets1 = s1 * dy > 0;
            if (!meets0 && !meets1) continue;
            // A band `margin` wide about an edge at angle a is margin / |sin a| long along a row.
            float lo = 0, hi = 0;
            if (meets0 && meets1) {
                const float x0 = job.cx + edge.c0 * dy / s0, x1 = job.cx + edge.c1 * dy / s1;
                const float w0 = margin / std::fabs(s0), w1 = margin / std::fabs(s1);
                lo = std::min(x0 - w0, x1 - w1);
                hi = std::max(x0 + w0, x1 + w1);
            } else {
                // The edge swept through the row's own direction: from where it meets the row now
                // (or met it before) out to the row's end on its side.
                const bool now1 = meets1;
                const float c = now1 ? edge.c1 : edge.c0, sn = now1 ? s1 : s0;
                const float x = job.cx + c * dy / sn, widen = margin / std::fabs(sn);
                lo = c > 0 ? x - widen : float(left);
                hi = c > 0 ? float(right) : x + widen;
            }
            lo = std::max(lo, float(left));
            hi = std::min(hi, float(right));
            if (lo < hi) spans.push_back({int(std::floor(lo)), int(std::ceil(hi))});
        }
        if (whole) {
            spans.clear();
            spans.push_back({left, right});
        }
        // Near the middle the edges' bands overlap: each pixel is written once. The runs are short
        // and far apart, waiting on memory more than working: the same runs a few rows on, where
        // the next rows' runs will be, are fetched ahead.
        std::sort(spans.begin(), spans.end());
        if (y + kAhead < height_)
            for (const auto& [x0, x1] : spans)
                for (int x = x0; x < x1; x += 8) {
                    __builtin_prefetch(&cells_[size_t(y + kAhead) * size_t(width_) + size_t(x)]);
                    if ((x - x0) % 16 == 0)
                        __builtin_prefetch(
                            pixels + size_t((y + kAhead) * coarse_) * size_t(pitch) + size_t(x * coarse_), 1);
                }
        int from = 0, to = 0;
        for (const auto& [x0, x1] : spans) {
            if (x0 > to) {
                if (from < to) composeRow(pixels, pitch, y, from, to, shift, scratch);
                from = x0;
            }
            to = std::max(to, x1);
        }
        if (from < to) composeRow(pixels, pitch, y, from, to, shift, scratch);
    }
}

void RayBackdrop::draw(Renderer& renderer, const Affine& nodeToFrame) {
    written_ = 0;
    frame_ = {};
    if (!composing_) return;
    const Size frame = renderer.frameSize();
    if (frame.width <= 0 || frame.height <= 0) return;
    RayPlace now;
    if (!placeRays(nodeToFrame, now)) return;
    // Where a picture pixel covers eight frame pixels or more (a 4K screen), the pictures hold no
    // detail a half-size composition loses, and it costs a quarter: its pixels are written doubled.
    const int coarse = now.pixelsPerTexel >= 8 ? 2 : 1;
    const Affine toComposed = Affine::scaling(1.0f / float(coarse), 1.0f / float(coarse)) * nodeToFrame;
    if (coarse > 1) placeRays(toComposed, now);
    const int w = int(std::ceil(frame.width / float(coarse))),
              h = int(std::ceil(frame.height / float(coarse)));
    const Affine backgroundPlace = toComposed * background_->nodeToParent();
    // A turn's rounding moves the centre and scale worked out from the transform by a hair, now
    // and then across a snapping step: that is no move (the tables would be built again, 90 ms
    // at 1920 x 1080), and the place the tables were built for stays.
    const bool stays =
        std::fabs(now.cx - shown_.cx) <= kPlaceSlack && std::fabs(now.cy - shown_.cy) <= kPlaceSlack &&
        std::fabs(now.pixelsPerTexel - shown_.pixelsPerTexel) <= kPlaceSlack * shown_.pixelsPerTexel / 64;
    const bool moved = !picture_ || w != width_ || h != height_ || coarse != coarse_ ||
                       !(backgroundPlace == builtFor_) || !stays;
    if (!moved) {
        now.cx = shown_.cx;
        now.cy = shown_.cy;
        now.pixelsPerTexel = shown_.pixelsPerTexel;
    }
    if (moved) {
        picture_ = Stage::get().backend().makePixelTexture(w * coarse, h * coarse);
        if (!picture_) return;
        coarse_ = coarse;
        width_ = w;
        height_ = h;
        builtFor_ = backgroundPlace;
        buildTables(toComposed, w, h);
    }
    if (moved || now.angle != shown_.angle) {
        int pitch = 0;
        uint32_t* pixels = picture_->lockPixels(pitch);
        if (!pixels) return;
        for (Scratch& s : scratch_) {
            s.written = 0;
            s.onFrame = {};
        }
        // A small turn moves only the edges; a large one (or a new picture) is composed whole.
        if (!moved && std::fabs(wrapped(now.angle - shown_.angle)) < kTurn / float(8 * rayCount_)) {
            // Where the CPU draws straight into the frame, the bands are written there too and the
            // draw stays the same draw: only what lies over them is drawn again. (Where the frame
            // turns out not to show the last composition, the stage draws the picture anyway.)
            frame_.pixels = Stage::get().backend().lockFrame(frame, frame_.pitch);
            frame_.width = int(frame.width);
            frame_.height = int(frame.height);
            composeBands(pixels, pitch, shown_, now);
            if (frame_.pixels) Stage::get().backend().unlockFrame();
        } else {
            band_ = {pixels, pitch, 0, 0, 0, 0, phaseOf(now.angle, rayCount_)};
            Stage::get().rowWorkers().forRows(
                h,
                [this](int y, int worker) {
                    composeRow(band_.pixels, band_.pitch, y, 0, width_, band_.shift,
                               scratch_[size_t(worker)]);
                },
                sharedFrame());
        }
        for (const Scratch& s : scratch_) {
            written_ += s.written;
            frame_.written = unionOf(frame_.written, s.onFrame);
        }
        picture_->unlockPixels(frame_.pixels != nullptr);
        shown_ = now;
    }
    // The picture's pixels are the frame's (local units are frame pixels, y up).
    const float pw = float(w * coarse), ph = float(h * coarse);
    const Affine place{1, 0, 0, -1, 0, ph};
    renderer.drawTexture(*picture_, Rect(0, 0, pw, ph), false, Size(pw, ph), place, Color3B{}, 255);
    if (frame_.pixels) {
        renderer.notePatched(*picture_, frame_.written);
        Stage::get().backend().renderer().noteWritten(double(written_) * coarse * coarse);
        frame_ = {};
    }
}

bool RayBackdrop::coversFrameOpaquely(const Affine& nodeToFrame, Size frame) const {
    (void)nodeToFrame;
    (void)frame;
    return composing_;
}

} // namespace engine
