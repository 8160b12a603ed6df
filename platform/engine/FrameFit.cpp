// Fitting a window's shape into a display's usable area.
#include "FrameFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

Size largestFit(Size wanted, Size room) {
    if (wanted.width <= 0 || wanted.height <= 0 || room.width <= 0 || room.height <= 0) return wanted;
    const double scale =
        std::min({1.0, double(room.width) / wanted.width, double(room.height) / wanted.height});
    return {static_cast<float>(std::floor(wanted.width * scale + 1e-6)),
            static_cast<float>(std::floor(wanted.height * scale + 1e-6))};
}

} // namespace engine
