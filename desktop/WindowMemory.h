// The window's size, place and full-screen state between starts, in window.json in the data folder,
// kept by the engine's settings store (atomic writes, damaged files copied aside, never a crash).
#pragma once

#include <engine/Backend.h>
#include <engine/Settings.h>

#include <optional>
#include <string>

std::string windowFileIn(const std::string& dir);

class WindowMemory {
public:
    explicit WindowMemory(const std::string& path) : store_(path) {}
    // What was stored, when it is whole and sensible (a size of at least 1 x 1 pixels).
    std::optional<engine::WindowPlace> recalled() const;
    // Writes only what changed.
    void remember(const engine::WindowPlace& place);

private:
    engine::Settings store_;
};

// The window options of a start: --size and --fullscreen win; without either, the remembered
// window opens again (fitted to the display, where it was when that is still on a display).
void applyRememberedWindow(engine::BackendOptions& backend, const std::optional<engine::WindowPlace>& place,
                           bool sizeGiven, bool fullscreenGiven);
