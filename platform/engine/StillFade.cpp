#include "StillFade.h"

#include "Stage.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {

void darkenPixels(const uint32_t* from, uint32_t* to, int count, uint8_t black) {
    const uint32_t keep = 255u - black;
    int i = 0;
#ifdef __SSE2__
    // Four pixels at a time, each channel widened to 16 bits: (x + 128 + ((x + 128) >> 8)) >> 8
    // is x / 255 rounded for every x up to 255 * 255.
    const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(short(keep)), half = _mm_set1_epi16(128);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    auto scale = [&](__m128i v) {
        v = _mm_add_epi16(_mm_mullo_epi16(v, k), half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i lo = scale(_mm_unpacklo_epi8(p, zero)), hi = scale(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    // The same two channels a word: neither sum reaches the next channel.
    constexpr uint32_t kLow = 0x00ff00ffu, kHalf = 0x00800080u;
    for (; i < count; ++i) {
        const uint32_t p = from[i];
        uint32_t rb = (p & kLow) * keep + kHalf;
        uint32_t g = ((p >> 8) & 0xffu) * keep + 0x80u;
        rb = ((rb + ((rb >> 8) & kLow)) >> 8) & kLow;
        g = ((g + (g >> 8)) >> 8) & 0xffu;
        to[i] = 0xff000000u | rb | (g << 8);
    }
}

namespace {

// Rows of `from` darkened into `to`, shared out among the row workers.
struct DarkenJob {
    const uint32_t* from;
    uint32_t* to;
    size_t fromPitch, toPitch;
    int width;
    uint8_t black;
    void row(int y) const {
        darkenPixels(from + size_t(y) * fromPitch, to + size_t(y) * toPitch, width, black);
    }
};

} // namespace

bool darkenFrame(Backend& backend, Renderer& renderer, Size frame, uint8_t black) {
    int pitch = 0;
    uint32_t* pixels = backend.lockFrame(frame, pitch);
    if (!pixels) return false;
    // One reference captured: the job fits in std::function without a heap block.
    const DarkenJob job{pixels, pixels, size_t(pitch), size_t(pitch), int(frame.width), black};
    Stage::get().rowWorkers().forRows(
        int(frame.height), [&job](int y, int) { job.row(y); },
        RowWorkers::worthSharing(double(frame.width) * frame.height));
    backend.unlockFrame();
    renderer.noteWritten(double(frame.width) * double(frame.height));
    return true;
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
    if (kept_.empty()) {
        // The second frame alike: this one's picture is read once, the veil left out.
        renderer.clear({0, 0, 0, 255});
        for (size_t i = 0; i < draws.size(); ++i)
            if (i != veil) draws[i].playTo(renderer);
        if (!keep(backend, frame)) {
            known_ = false; // this backend cannot: the fade is drawn as it always was
            return false;
        }
    }
    return showDarkened(backend, renderer, draws[veil].fill.a);
}

bool StillFade::keep(Backend& backend, Size frame) {
    int pitch = 0;
    const uint32_t* pixels = backend.lockFrame(frame, pitch);
    if (!pixels) return false;
    const size_t w = size_t(frame.width), h = size_t(frame.height);
    kept_.resize(w * h);
    for (size_t y = 0; y < h; ++y)
        std::copy_n(pixels + y * size_t(pitch), w, kept_.begin() + ptrdiff_t(y * w));
    backend.unlockFrame();
    size_ = frame;
    return true;
}

bool StillFade::showDarkened(Backend& backend, Renderer& renderer, uint8_t black) {
    int pitch = 0;
    uint32_t* pixels = backend.lockFrame(size_, pitch);
    if (!pixels) return false;
    const int w = int(size_.width), h = int(size_.height);
    const DarkenJob job{kept_.data(), pixels, size_t(w), size_t(pitch), w, black};
    Stage::get().rowWorkers().forRows(
        h, [&job](int y, int) { job.row(y); }, RowWorkers::worthSharing(double(w) * h));
    backend.unlockFrame();
    renderer.noteWritten(double(w) * double(h));
    return true;
}

void StillFade::reset() {
    known_ = false;
    last_.clear();
    std::vector<uint32_t>().swap(kept_);
    size_ = {};
}

} // namespace engine
