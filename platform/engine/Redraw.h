// The dirty mark: whatever changes what the next frame would show raises it, and the stage draws
// and presents a frame only while it is raised. Engine-wide, so every front end (window, headless,
// browser) draws on demand the same way. The stage then draws again only where the frame's draws
// differ from the last frame's; raiseWhole asks for every pixel, for when the picture itself was
// lost (a new backend, an exposed or resized window).
#pragma once

namespace engine {

class RedrawMark {
public:
    static void raise() { raised_ = true; }
    static void raiseWhole() { raised_ = whole_ = true; }
    static bool isRaised() { return raised_; }
    static bool isWholeRaised() { return whole_; }
    // The stage lowers it just before drawing, so a change made while drawing asks for one more frame.
    static void lower() { raised_ = whole_ = false; }

private:
    static inline bool raised_ = true;
    static inline bool whole_ = true;
};

} // namespace engine
