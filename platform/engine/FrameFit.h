// The size of a window that fits a display: the largest of the wanted shape inside the room given.
#pragma once

#include "Geometry.h"

namespace engine {

// Whole pixels, never larger than `wanted`, keeping its shape to the pixel; `room` is the display's
// usable area less the window's borders. An empty room leaves `wanted` as it is.
Size largestFit(Size wanted, Size room);

} // namespace engine
