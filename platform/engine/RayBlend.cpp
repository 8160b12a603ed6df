/*
 * Mixes one colour into a run of pixels by a separate alpha for each, in integer arithmetic
 * throughout. Where SSE2 is compiled in, a vector loop takes whole groups of four and the scalar
 * loop finishes the up to three pixels left, carrying on from the same index; without SSE2 the
 * scalar loop does the whole run. Both round alike, so a pixel's result does not depend on which
 * loop wrote it.
 */
#include "RayBlend.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {

void blendRays(const uint32_t* base, const uint8_t* alpha, uint32_t ray, uint32_t* out, int count) {
    const uint32_t cr = (ray >> 16) & 0xff, cg = (ray >> 8) & 0xff, cb = ray & 0xff;
    int i = 0;
#ifdef __SSE2__
    // Each channel widened to 16 bits, two pixels a register; the sums stay under 65536, and
    // (s + 128 + ((s + 128) >> 8)) >> 8 is (s + 127) / 255 for every one of them.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    // Arguments run from the highest lane down, so from the lowest up each pixel reads blue,
    // green, red, alpha, as its widened bytes do.
    const __m128i ray16 =
        _mm_set_epi16(255, short(cr), short(cg), short(cb), 255, short(cr), short(cg), short(cb));
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    auto blendTwo = [&](__m128i b16, __m128i a16) {
        const __m128i s = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(ray16, a16), _mm_mullo_epi16(b16, _mm_sub_epi16(full, a16))), half);
        return _mm_srli_epi16(_mm_add_epi16(s, _mm_srli_epi16(s, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        // Each pixel's alpha in all four of its channels' lanes.
        const __m128i a = _mm_set_epi32(alpha[i + 3], alpha[i + 2], alpha[i + 1], alpha[i]);
        // Each alpha is doubled into two 32-bit lanes, then the shuffles copy the lowest 16 bits
        // of each half over that half's four lanes.
        const __m128i pairs = _mm_unpacklo_epi32(a, a), pairsHigh = _mm_unpackhi_epi32(a, a);
        const __m128i aLow = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, 0), 0);
        const __m128i aHigh = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairsHigh, 0), 0);
        const __m128i lo = blendTwo(_mm_unpacklo_epi8(b, zero), aLow);
        const __m128i hi = blendTwo(_mm_unpackhi_epi8(b, zero), aHigh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t p = base[i], a = alpha[i], k = 255 - a;
        const uint32_t br = (p >> 16) & 0xff, bg = (p >> 8) & 0xff, bb = p & 0xff;
        // Ray 200 over base 100 at alpha 128: 25600 + 12700 + 127 = 38427, and / 255 gives 150.
        out[i] = 0xff000000u | ((cr * a + br * k + 127) / 255) << 16 | ((cg * a + bg * k + 127) / 255) << 8 |
                 ((cb * a + bb * k + 127) / 255);
    }
}

} // namespace engine
