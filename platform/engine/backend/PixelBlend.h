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

} // namespace engine
