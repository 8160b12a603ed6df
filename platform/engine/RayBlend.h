// The splash's rays laid over their background, pixel by pixel: each colour channel moved from the
// background's toward the rays' colour by the rays' alpha there, (ray * a + base * (255 - a) + 127)
// / 255. Four pixels at a time where the processor has SSE2.
#pragma once

#include <cstdint>

namespace engine {

// `out[i]` = `base[i]` (0x??RRGGBB) blended toward `ray` (0x00RRGGBB) by `alpha[i]`, opaque.
void blendRays(const uint32_t* base, const uint8_t* alpha, uint32_t ray, uint32_t* out, int count);

} // namespace engine
