// Seven-segment digits for the frame statistics display.
#include "FrameStats.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Segments a..g (top, top-right, bottom-right, bottom, bottom-left, top-left, middle) per digit.
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A rectangle given in frame pixels (top-left, y down).
void box(Renderer& r, float x, float y, float w, float h, Color4B c) {
    r.fillRect({w, h}, Affine{1, 0, 0, -1, x, y + h}, c);
}

// Draws a number's digits from (x, y) (top-left); returns the width used.
float number(Renderer& r, unsigned value, float x, float y, float unit, Color4B c) {
    const std::string text = std::to_string(value);
    const float w = 3 * unit, h = 5 * unit, t = unit;
    for (char ch : text) {
        const unsigned s = kSegments[ch - '0'];
        if (s & 0x01) box(r, x, y, w, t, c);
        if (s & 0x02) box(r, x + w - t, y, t, h / 2 + t / 2, c);
        if (s & 0x04) box(r, x + w - t, y + h / 2 - t / 2, t, h / 2 + t / 2, c);
        if (s & 0x08) box(r, x, y + h - t, w, t, c);
        if (s & 0x10) box(r, x, y + h / 2 - t / 2, t, h / 2 + t / 2, c);
        if (s & 0x20) box(r, x, y, t, h / 2 + t / 2, c);
        if (s & 0x40) box(r, x, y + h / 2 - t / 2, w, t, c);
        x += w + unit;
    }
    return float(text.size()) * (w + unit);
}

} // namespace

bool FrameStats::step(double now) {
    // Over half-second windows: steady enough to read.
    if (windowStart_ < 0) {
        windowStart_ = now;
        return false;
    }
    if (now - windowStart_ < 0.5) return false;
    const double fps = drawnInWindow_ / (now - windowStart_);
    windowStart_ = now;
    drawnInWindow_ = 0;
    const bool changed = std::lround(fps) != std::lround(fps_);
    fps_ = fps;
    return changed;
}

void FrameStats::noteDrawn(unsigned calls, double area, Size frame) {
    ++drawnInWindow_;
    calls_ = calls;
    const double frameArea = double(frame.width) * double(frame.height);
    areaPercent_ = frameArea > 0 ? unsigned(std::lround(100 * area / frameArea)) : 0;
}

namespace {
float unitOf(Size frame) { return std::max(2.0f, std::round(frame.height / 256)); }
} // namespace

PixelRect FrameStats::panel(Size frame) const {
    const float unit = unitOf(frame), lineHeight = 7 * unit, top = frame.height - 3 * lineHeight - unit;
    return {0, int(top - unit), int(26 * unit), int(3 * lineHeight + 2 * unit)};
}

void FrameStats::draw(Renderer& renderer, Size frame) const {
    const float unit = unitOf(frame);
    const float lineHeight = 7 * unit, top = frame.height - 3 * lineHeight - unit;
    const PixelRect p = panel(frame);
    box(renderer, float(p.x), float(p.y), float(p.w), float(p.h), {0, 0, 0, 160});
    number(renderer, unsigned(std::lround(fps_)), unit, top, unit, {120, 255, 120, 255});
    number(renderer, calls_, unit, top + lineHeight, unit, {255, 220, 120, 255});
    number(renderer, areaPercent_, unit, top + 2 * lineHeight, unit, {120, 200, 255, 255});
}

} // namespace engine
