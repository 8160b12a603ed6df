// SDL's blend of ARGB over 32-bit RGB pixels (its MMX blitter's arithmetic), four pixels at a time.
#include "PixelBlend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

// One pixel of the picture over one of the frame, each channel scaled and cut down to a whole
// number before the two are added. It finishes the rows of blendOver that the AVX2 and SSE2 loops
// leave short, so all three must round alike or a seam would show near the right edge.
uint32_t blendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    // The ends need their own cases because multiplying by 255 and shifting by 8 loses one: a
    // channel of 200 would come out as 199.
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t na = 255 - a;
    uint32_t out = 0;
    // With a = 128, 200 over 100 gives (25600 >> 8) + (12700 >> 8) = 100 + 49 = 149. The sum stays
    // below 255, so no channel carries into the next.
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((s >> shift) & 0xff) * a >> 8) + (((d >> shift) & 0xff) * na >> 8)) << shift;
    // Alpha 128 over an opaque 255 gives 127 + 126 = 253, so blending lowers an opaque frame's
    // alpha slightly.
    return out | (((a * 255 >> 8) + ((d >> 24) * na >> 8)) << 24);
}

// Like blendPixel, but the picture's lowest and third bytes trade places first, and the rounding
// differs: the scaled difference is added to the frame's channel, so 200 over 100 at alpha 128
// gives 100 + (12800 >> 8) = 150, not 149.
uint32_t blendSwappedPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    uint32_t s1 = s & 0xff00ff;
    s1 = (s1 >> 16) | (s1 << 16);
    s &= 0xff00;
    if (a == 255) return 0xff000000 | s | s1;
    const uint32_t da = d >> 24;
    uint32_t d1 = d & 0xff00ff;
    // Two channels share one word. A negative difference wraps and borrows from the upper one, but
    // adding d1 back cancels the borrow, and the mask drops the leftover fraction bits.
    d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
    d &= 0xff00;
    d = (d + ((s - d) * a >> 8)) & 0xff00;
    // a ^ 0xff is 255 - a. Alpha 128 over 255 gives 128 + 126 = 254; the sum cannot pass 255, so
    // the shift loses nothing.
    return d1 | d | ((a + (da * (a ^ 0xff) >> 8)) << 24);
}

#if defined(__x86_64__)
// Eight pixels of blendSwappedPixel at a time (AVX2); returns how many of the row's pixels it did.
__attribute__((target("avx2"))) int blendSwappedRowWide(const uint32_t* src, uint32_t* dst, int w) {
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(255);
    const __m256i redBlue = _mm256_set1_epi32(0xff00ff), green = _mm256_set1_epi32(0xff00);
    const __m256i solidAlpha = _mm256_set1_epi32(int(0xff000000u)), low = _mm256_set1_epi32(0xff);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero), solid = _mm256_cmpeq_epi32(a, opaque);
        // Eight clear pixels leave the frame as it is, so it is neither read nor written.
        if (_mm256_movemask_epi8(clear) == -1) continue;
        __m256i s1 = _mm256_and_si256(s, redBlue);
        s1 = _mm256_or_si256(_mm256_srli_epi32(s1, 16), _mm256_slli_epi32(s1, 16));
        const __m256i sg = _mm256_and_si256(s, green);
        // The swapped picture made opaque: stored whole when all eight pixels are solid, and
        // picked pixel by pixel after the blend when only some are.
        const __m256i put = _mm256_or_si256(solidAlpha, _mm256_or_si256(sg, s1));
        __m256i* at = reinterpret_cast<__m256i*>(dst + x);
        if (_mm256_movemask_epi8(solid) == -1) {
            _mm256_storeu_si256(at, put);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(at);
        __m256i d1 = _mm256_and_si256(d, redBlue);
        // The 32-bit multiply keeps the low half and the shift fills with zeros, just as uint32_t
        // does in blendSwappedPixel, so negative differences wrap the same way.
        d1 = _mm256_and_si256(
            _mm256_add_epi32(d1, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s1, d1), a), 8)),
            redBlue);
        __m256i dg = _mm256_and_si256(d, green);
        dg = _mm256_and_si256(
            _mm256_add_epi32(dg, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(sg, dg), a), 8)),
            green);
        const __m256i da = _mm256_srli_epi32(d, 24);
        const __m256i outA =
            _mm256_add_epi32(a, _mm256_srli_epi32(_mm256_mullo_epi32(da, _mm256_xor_si256(a, low)), 8));
        __m256i out = _mm256_or_si256(_mm256_or_si256(d1, dg), _mm256_slli_epi32(outA, 24));
        // The formula is one off at both ends (a clear pixel would lower the frame's alpha from
        // 255 to 254), so solid and clear pixels are put back exactly.
        out = _mm256_blendv_epi8(out, put, solid);
        out = _mm256_blendv_epi8(out, d, clear);
        _mm256_storeu_si256(at, out);
    }
    return x;
}

// Four pixels' channels, 16 bits each, of the picture over the frame's.
__attribute__((target("avx2"))) inline __m256i mixWide(__m256i s16, __m256i d16) {
    const __m256i low = _mm256_set1_epi16(0xff);
    // The picture's alpha lane is multiplied by 255, not by its own alpha.
    const __m256i alphaLane = _mm256_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0);
    // 0xff picks lane 3, the alpha, for all four lanes of each pixel.
    const __m256i a16 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xff), 0xff);
    const __m256i sm = _mm256_or_si256(a16, alphaLane), dm = _mm256_xor_si256(a16, low);
    // Products reach 255 * 255 = 65025, which fits 16 bits only unsigned, hence the logical shift.
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s16, sm), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d16, dm), 8));
}

// Eight pixels at a time where the processor has AVX2; returns how many of the row's pixels it did.
__attribute__((target("avx2"))) int blendRowWide(const uint32_t* src, uint32_t* dst, int w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(255);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero);
        const __m256i solid = _mm256_cmpeq_epi32(a, opaque);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        __m256i* at = reinterpret_cast<__m256i*>(dst + x);
        if (_mm256_movemask_epi8(solid) == -1) {
            _mm256_storeu_si256(at, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(at);
        // Unpacking and packing both work within each half, so the pixels keep their order.
        const __m256i lo = mixWide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        const __m256i hi = mixWide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        // Each sum is at most 254, so the saturating pack never clamps.
        __m256i out = _mm256_packus_epi16(lo, hi);
        out = _mm256_blendv_epi8(out, s, solid);
        out = _mm256_blendv_epi8(out, d, clear);
        _mm256_storeu_si256(at, out);
    }
    return x;
}

// Guards every call of the AVX2 functions, which would be illegal instructions on a processor
// without it.
const bool kWide = __builtin_cpu_supports("avx2");
#endif

} // namespace

// Settled at compile time and independent of kWide, since blendOver gives the same pixels with or
// without AVX2.
bool blendsLikeSdl() {
#if defined(__SSE2__) && defined(__x86_64__)
    return true;
#else
    return false;
#endif
}

// Pitches count pixels, not bytes, because they are added to uint32_t pointers. Each loop takes
// over at the x where the last one stopped: a row of 15 goes as 8, 4 and 3 pixels with AVX2.
void blendOver(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h) {
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
        int x = 0;
#if defined(__x86_64__)
        if (kWide) x = blendRowWide(src, dst, w);
#endif
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_set1_epi16(0xff);
        // The picture's alpha lane is multiplied by 255, not by its own alpha.
        const __m128i alphaLane = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0);
        for (; x + 4 <= w; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i a = _mm_srli_epi32(s, 24);
            const __m128i clear = _mm_cmpeq_epi32(a, zero);
            const __m128i solid = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
            const int clearBits = _mm_movemask_epi8(clear), solidBits = _mm_movemask_epi8(solid);
            if (clearBits == 0xffff) continue;
            __m128i* at = reinterpret_cast<__m128i*>(dst + x);
            if (solidBits == 0xffff) {
                _mm_storeu_si128(at, s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(at);
            auto mix = [&](__m128i s16, __m128i d16) {
                const __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
                const __m128i sm = _mm_or_si128(a16, alphaLane), dm = _mm_xor_si128(a16, low);
                return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, sm), 8),
                                     _mm_srli_epi16(_mm_mullo_epi16(d16, dm), 8));
            };
            const __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            __m128i out = _mm_packus_epi16(lo, hi);
            // SSE2 has no blend instruction, so the choice is made with and/andnot on masks that
            // are all ones or all zeros per pixel.
            out = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, out));
            out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
            _mm_storeu_si128(at, out);
        }
#endif
        for (; x < w; ++x)
            dst[x] = blendPixel(src[x], dst[x]);
    }
}

// There is no SSE2 step here: without AVX2 the whole row goes through blendSwappedPixel.
void blendSwappedOver(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h) {
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
        int x = 0;
#if defined(__x86_64__)
        if (kWide) x = blendSwappedRowWide(src, dst, w);
#endif
        for (; x < w; ++x)
            dst[x] = blendSwappedPixel(src[x], dst[x]);
    }
}

#if defined(__x86_64__)
namespace {

// One row with streaming stores where the frame's row allows them; returns the pixels done.
__attribute__((target("avx2"))) int copyRowStreaming(const uint32_t* src, uint32_t* dst, int w,
                                                     uint32_t keep) {
    int x = 0;
    // Streaming stores fault on an address that is not a multiple of 32, so single pixels go
    // first; a row starting 20 bytes past such an address needs three. The source may have any
    // alignment.
    for (; x < w && (reinterpret_cast<uintptr_t>(dst + x) & 31) != 0; ++x)
        dst[x] = src[x] & keep;
    const __m256i mask = _mm256_set1_epi32(int(keep));
    for (; x + 8 <= w; x += 8)
        _mm256_stream_si256(
            reinterpret_cast<__m256i*>(dst + x),
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), mask));
    return x;
}

} // namespace
#endif

// `keep` is ANDed with each pixel: 0x00ffffff clears the top byte, and all ones copies unchanged.
void copyOver(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, uint32_t keep) {
    // Past a few megabytes the frame's pixels would not stay cached anyway: stores that bypass
    // the caches spare reading each line of the frame before it is overwritten.
    constexpr long long kStreamFrom = 1 << 20;
#if defined(__x86_64__)
    // The threshold counts pixels: 1920x1080 (2073600) streams, 1280x720 (921600) does not.
    // Widening w first keeps the product from overflowing int.
    const bool streaming = kWide && (long long)w * h >= kStreamFrom;
#else
    (void)kStreamFrom; // no streaming stores off x86-64 (the browser)
#endif
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch) {
        int x = 0;
#if defined(__x86_64__)
        if (streaming) x = copyRowStreaming(src, dst, w, keep);
#endif
        if (keep == 0xffffffffu) {
            // After a streamed row this copies only the last few pixels. w must not be negative,
            // as the cast would make the size huge.
            std::memcpy(dst + x, src + x, size_t(w - x) * 4);
            continue;
        }
        for (; x < w; ++x)
            dst[x] = src[x] & keep;
    }
#if defined(__x86_64__)
    // Streaming stores are weakly ordered; the fence puts them before any later store, such as one
    // telling another thread the frame is ready. One after the last row covers them all.
    if (streaming) _mm_sfence();
#endif
}

} // namespace engine
