// Checking a line found on an earlier board against the board as it is now.
#include "PairScan.h"

namespace player {

// True when the line `path` found on an earlier board still joins two equal tiles on `m`: its end
// cells hold the same kind and every other cell it passes is empty.
bool stillJoins(const BoardMatrix& m, const Path& path) {
    const BoardPos first = path.points[0], last = path.points[static_cast<size_t>(path.count - 1)];
    const TypeOfTuvo k = m[first];
    if (k == kNoTuvo || m[last] != k) return false;
    for (int s = 0; s + 1 < path.count; ++s) {
        const BoardPos from = path.points[static_cast<size_t>(s)],
                       to = path.points[static_cast<size_t>(s + 1)];
        const int dx = (to.col() > from.col()) - (to.col() < from.col());
        const int dy = (to.row() > from.row()) - (to.row() < from.row());
        for (int x = from.col(), y = from.row();; x += dx, y += dy) {
            const BoardPos c = cellAt(x, y);
            if (!(c == first) && !(c == last) && m.at(x, y) != kNoTuvo) return false;
            if (x == to.col() && y == to.row()) break;
        }
    }
    return true;
}

} // namespace player
