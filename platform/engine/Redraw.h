// The dirty mark: whatever changes what the next frame would show raises it, and the stage draws
// and presents a frame only while it is raised. Engine-wide, so every front end (window, headless,
// browser) draws on demand the same way.
#pragma once

namespace engine {

class RedrawMark {
public:
    static void raise() { raised_ = true; }
    static bool isRaised() { return raised_; }
    // The stage lowers it just before drawing, so a change made while drawing asks for one more frame.
    static void lower() { raised_ = false; }

private:
    static inline bool raised_ = true;
};

} // namespace engine
