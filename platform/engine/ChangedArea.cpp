// Comparing two frames' draw lists.
#include "ChangedArea.h"

#include <algorithm>

namespace engine {

namespace {

// How far ahead a draw is looked for before it counts as changed: enough for a pair of tiles
// taken, or a popup's worth of draws coming or going, at a cost of a few microseconds.
constexpr size_t kLookAhead = 48;

// Index of the first draw in [from, from + kLookAhead) of `list` that is `item`; -1 if none.
long findAhead(const std::vector<DrawItem>& list, size_t from, const DrawItem& item) {
    const size_t end = std::min(list.size(), from + kLookAhead);
    for (size_t k = from; k < end; ++k)
        if (list[k].sameDraw(item)) return long(k);
    return -1;
}

bool meet(const PixelRect& a, const PixelRect& b) { return !intersection(a, b).empty(); }

} // namespace

long long ChangedArea::area() const {
    long long sum = 0;
    for (const PixelRect& r : rects_)
        sum += r.area();
    return sum;
}

void ChangedArea::add(const PixelRect& r) {
    if (r.empty()) return;
    for (PixelRect& have : rects_)
        if (meet(have, r)) {
            have = unionOf(have, r);
            return;
        }
    rects_.push_back(r);
    if (rects_.size() > kMaxRects) mergeCheapestPair();
}

bool ChangedArea::mergeMeeting() {
    bool merged = false;
    for (size_t i = 0; i < rects_.size(); ++i)
        for (size_t j = i + 1; j < rects_.size();) {
            if (meet(rects_[i], rects_[j])) {
                rects_[i] = unionOf(rects_[i], rects_[j]);
                rects_.erase(rects_.begin() + long(j));
                merged = true;
                j = i + 1; // the grown one may meet those already passed
            } else {
                ++j;
            }
        }
    return merged;
}

void ChangedArea::mergeCheapestPair() {
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < rects_.size(); ++i)
        for (size_t j = i + 1; j < rects_.size(); ++j) {
            const long long added =
                unionOf(rects_[i], rects_[j]).area() - rects_[i].area() - rects_[j].area();
            if (best < 0 || added < best) {
                best = added;
                bi = i;
                bj = j;
            }
        }
    rects_[bi] = unionOf(rects_[bi], rects_[bj]);
    rects_.erase(rects_.begin() + long(bj));
}

bool ChangedArea::takeInexactDrawsWhole(const std::vector<DrawItem>& now, const Renderer& target) {
    bool grew = false;
    for (const DrawItem& item : now)
        for (PixelRect& r : rects_) {
            if (!meet(item.bounds, r) || intersection(item.bounds, r) == item.bounds) continue;
            if (target.clipsExactly(item)) break;
            r = unionOf(r, item.bounds);
            grew = true;
        }
    return grew;
}

void ChangedArea::compare(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now,
                          const Renderer& target) {
    rects_.clear();
    // Walks both lists in step; a draw found a little ahead in the other list means the draws
    // skipped over came or went.
    size_t i = 0, j = 0;
    while (i < before.size() && j < now.size()) {
        if (before[i].sameDraw(now[j])) {
            ++i;
            ++j;
            continue;
        }
        const long gone = findAhead(before, i + 1, now[j]);
        const long came = findAhead(now, j + 1, before[i]);
        if (gone >= 0 && (came < 0 || gone - long(i) <= came - long(j))) {
            for (; i < size_t(gone); ++i)
                add(before[i].bounds);
        } else if (came >= 0) {
            for (; j < size_t(came); ++j)
                add(now[j].bounds);
        } else {
            add(before[i++].bounds);
            add(now[j++].bounds);
        }
    }
    for (; i < before.size(); ++i)
        add(before[i].bounds);
    for (; j < now.size(); ++j)
        add(now[j].bounds);
    // A draw whose node wrote frame pixels itself left them right for it alone: whatever is drawn
    // over them is drawn again there.
    for (size_t k = 0; k < now.size(); ++k)
        if (!now[k].patched.empty())
            for (size_t m = k + 1; m < now.size(); ++m)
                add(intersection(now[m].bounds, now[k].patched));
    // Growing can make rectangles meet, and merging can cut new draws: until neither changes.
    bool changed = true;
    while (changed) {
        changed = mergeMeeting();
        changed = takeInexactDrawsWhole(now, target) || changed;
    }
}

} // namespace engine
