// Blending a picture's pixels over the frame's ourselves, as SDL's software blitter for 32-bit
// pixels with per-pixel alpha does it on this processor, four pixels at a time: SDL takes them
// one by one, which made blended pictures most of a 4K frame's time.
#pragma once

#include <cstdint>

namespace engine {

// True where blendOver gives SDL's own pixels (x86-64, whose blitter SDL picks there).
bool blendsLikeSdl();

// Blends w x h ARGB pixels of `src` over `dst` (pitches in pixels): alpha 0 leaves the frame's
// pixel, 255 puts the picture's, between them each of R, G and B becomes
// (s * a >> 8) + (d * (255 - a) >> 8), and alpha (a * 255 >> 8) + (da * (255 - a) >> 8).
void blendOver(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h);

// The same for a picture whose red and blue lie the other way round from the frame's (ABGR over
// ARGB, as pictures are loaded), with the arithmetic SDL's blitter for that pair has: alpha 255
// puts the picture's pixel (its alpha 255), 0 leaves the frame's; between them
// d + ((s - d) * a >> 8) on red with blue and on green, each pair in one 32-bit word.
void blendSwappedOver(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h);

// Copies w x h ARGB pixels over the frame's, keeping of each the bits of `keep` (SDL's copy into
// a frame without alpha clears the alpha byte). A copy larger than the caches goes past them.
void copyOver(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, uint32_t keep);

} // namespace engine
