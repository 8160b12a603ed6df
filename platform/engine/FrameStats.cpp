// Seven-segment digits and a few block letters for the frame statistics display.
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

// Block letters of 3 x 5 cells, one row of three bits (left first) per entry.
struct Glyph {
    char c;
    unsigned char rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'F', {7, 4, 6, 4, 4}}, {'P', {6, 5, 6, 4, 4}}, {'S', {3, 4, 2, 1, 6}},
    {'D', {6, 5, 5, 5, 6}}, {'R', {6, 5, 6, 5, 5}}, {'A', {2, 5, 7, 5, 5}},
    {'W', {5, 5, 5, 7, 5}}, {'E', {7, 4, 6, 4, 7}}, {'%', {5, 1, 2, 4, 5}},
};

// Draws a label from (x, y) (top-left); returns the width used.
float label(Renderer& r, const char* text, float x, float y, float unit, Color4B c) {
    const float start = x;
    for (; *text; ++text) {
        for (const Glyph& g : kGlyphs) {
            if (g.c != *text) continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g.rows[row] & (4 >> col))
                        box(r, x + float(col) * unit, y + float(row) * unit, unit, unit, c);
        }
        x += 4 * unit; // a space is a glyph with no cells
    }
    return x - start;
}

// The lines: what each figure is, and where its number starts.
constexpr const char* kLabels[] = {"FPS", "DRAWS", "AREA"};
constexpr float kNumberColumn = 24; // units from the left, a gap after the longest label
constexpr float kPanelWidth = 49;   // room for five digits and the per cent sign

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
// A cell of the digits and letters, in frame pixels: about a 200th of the height the player sees
// (the frame as the window shows it, `outputScale` output pixels to a frame pixel), and never less
// than three of the pixels shown, so the figures stay readable in a small or scaled-down window.
float unitOf(Size frame, float outputScale) {
    const float scale = outputScale > 0 ? outputScale : 1;
    const float shown = std::max(3.0f, std::round(frame.height * scale / 200));
    return shown / scale;
}
} // namespace

PixelRect FrameStats::panel(Size frame, float outputScale) const {
    const float unit = unitOf(frame, outputScale), lineHeight = 7 * unit;
    const float top = frame.height - 3 * lineHeight - unit;
    const int x0 = 0, y0 = int(std::floor(top - unit));
    return {x0, y0, int(std::ceil(kPanelWidth * unit)), int(std::ceil(frame.height)) - y0};
}

void FrameStats::draw(Renderer& renderer, Size frame, float outputScale) const {
    const float unit = unitOf(frame, outputScale);
    const float lineHeight = 7 * unit, top = frame.height - 3 * lineHeight - unit;
    const PixelRect p = panel(frame, outputScale);
    box(renderer, float(p.x), float(p.y), float(p.w), float(p.h), {0, 0, 0, 160});
    const Color4B colours[] = {{120, 255, 120, 255}, {255, 220, 120, 255}, {120, 200, 255, 255}};
    const unsigned values[] = {unsigned(std::lround(fps_)), calls_, areaPercent_};
    for (int line = 0; line < 3; ++line) {
        const float y = top + float(line) * lineHeight;
        label(renderer, kLabels[line], unit, y, unit, colours[line]);
        const float x = kNumberColumn * unit;
        const float w = number(renderer, values[line], x, y, unit, colours[line]);
        if (line == 2) label(renderer, "%", x + w, y, unit, colours[line]);
    }
}

} // namespace engine
