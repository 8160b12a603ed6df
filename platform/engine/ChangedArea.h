// What must be drawn again for the picture of one frame's draws to become the next one's: the
// bounds of every draw that appears, goes or changes, gathered into a few rectangles that do not
// meet. Outside them both lists draw the same things in the same order, so the old pixels stand.
#pragma once

#include "DrawList.h"

#include <vector>

namespace engine {

class ChangedArea {
public:
    // The most rectangles kept apart; more are merged where that adds the least area.
    static constexpr size_t kMaxRects = 12;

    // `target` says which draws keep their pixels when a rectangle's edge cuts them; those that do
    // not are taken in whole by every rectangle they meet.
    void compare(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now,
                 const Renderer& target);
    const std::vector<PixelRect>& rects() const { return rects_; }
    long long area() const;

private:
    void add(const PixelRect& r);
    // Merges rectangles that meet until none do; true when any did.
    bool mergeMeeting();
    void mergeCheapestPair();
    // Grows each rectangle over the whole of every inexact draw it cuts; true when any grew.
    bool takeInexactDrawsWhole(const std::vector<DrawItem>& now, const Renderer& target);
    std::vector<PixelRect> rects_;
};

} // namespace engine
