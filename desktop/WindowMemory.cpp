// The remembered window: "size" ("1365x768"), "position" ("120,80", missing when unknown) and
// "fullscreen" (true or false).
#include "WindowMemory.h"

#include <cstdio>

namespace {

// Stores a window's place as short values in a settings store, reads them back, and lays the
// result over a start's backend options. A bad size discards the whole record, while a bad
// position only leaves the position unset. Values equal to the stored ones are not written again.
constexpr const char* kSize = "size";
constexpr const char* kPosition = "position";
constexpr const char* kFullscreen = "fullscreen";
constexpr int kMaxSide = 16384;

// Exactly two whole numbers with `between` in between, nothing more.
bool parsePair(const std::string& text, char between, int& a, int& b) {
    char sep = 0, extra = 0;
    // "1365x768" fills three fields and leaves nothing for `extra`, so sscanf returns 3.
    // "1365x768p" returns 4 and "1365x" 2, and both are refused. The outputs may be changed even
    // then.
    return std::sscanf(text.c_str(), "%d%c%d%c", &a, &sep, &b, &extra) == 3 && sep == between;
}

std::string pair(int a, char between, int b) { return std::to_string(a) + between + std::to_string(b); }

} // namespace

std::string windowFileIn(const std::string& dir) { return dir + "/window.json"; }

std::optional<engine::WindowPlace> WindowMemory::recalled() const {
    int w = 0, h = 0;
    if (!parsePair(store_.getString(kSize, ""), 'x', w, h) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    engine::WindowPlace place;
    place.size = {float(w), float(h)};
    int x = 0, y = 0;
    // Negative coordinates pass, as no range is checked here.
    if (parsePair(store_.getString(kPosition, ""), ',', x, y))
        place.position = engine::Vec2(float(x), float(y));
    place.fullscreen = store_.getBool(kFullscreen, false);
    return place;
}

void WindowMemory::remember(const engine::WindowPlace& place) {
    const std::string size = pair(int(place.size.width), 'x', int(place.size.height));
    if (store_.getString(kSize, "") != size) store_.setString(kSize, size);
    // Without a position the stored one stays.
    if (place.position) {
        const std::string at = pair(int(place.position->x), ',', int(place.position->y));
        if (store_.getString(kPosition, "") != at) store_.setString(kPosition, at);
    }
    // A missing key reads as false, so has() is needed to write the first false.
    if (!store_.has(kFullscreen) || store_.getBool(kFullscreen, false) != place.fullscreen)
        store_.setBool(kFullscreen, place.fullscreen);
}

void applyRememberedWindow(engine::BackendOptions& backend, const std::optional<engine::WindowPlace>& place,
                           bool sizeGiven, bool fullscreenGiven) {
    // Either option drops the whole remembered place, position included.
    if (!place || sizeGiven || fullscreenGiven) return;
    backend.frameSize = place->size;
    backend.fitToDisplay = true; // the display may be smaller now
    backend.windowPosition = place->position;
    backend.fullscreen = place->fullscreen;
}
