// Pictures kept packed while nothing draws from them: runs of one pixel and stretches of pixels as
// they are. The painted plates, panels and backgrounds are mostly flat, so a 4K set's panel of 9 MB
// packs to a few hundred kilobytes and unpacks in a few milliseconds (its PNG takes 40 to decode).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Rows of w pixels, `pitch` pixels apart. Each row is a list of words: (n << 1) followed by one
// pixel for n copies of it, or (n << 1 | 1) followed by n pixels.
std::vector<uint32_t> packRuns(const uint32_t* pixels, int w, int h, int pitch);
void unpackRuns(const std::vector<uint32_t>& runs, uint32_t* pixels, int w, int h, int pitch);

} // namespace engine
