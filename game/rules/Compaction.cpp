// The four compactions share one loop over a line read through a cell mapping.
#include "Compaction.h"

#include <utility>

namespace logic {

namespace rules {
namespace {

// Walks target t from `from` towards `to` (step +1 or -1) along a line; `cellAt(i)` names the cell.
template <class CellAt>
void pack(BoardMatrix& m, int from, int to, int step, CellAt cellAt, SlideSink& sink) {
    for (int t = from; t != to + step; t += step) {
        const BoardPos target = cellAt(t);
        if (m[target] != kNoTuvo) continue;
        for (int s = t + step; s != to + step; s += step) {
            const BoardPos source = cellAt(s);
            if (m[source] == kNoTuvo) continue;
            std::swap(m[source], m[target]);
            sink.onSlide(source, target);
            break;
        }
    }
}

} // namespace

void updateColDown(BoardMatrix& m, int column, int lo, int hi, SlideSink& sink) {
    if (lo > hi) return;
    pack(
        m, lo, hi, +1, [column](int r) { return cellAt(column, r); }, sink);
}

void updateColUp(BoardMatrix& m, int column, int lo, int hi, SlideSink& sink) {
    if (lo > hi) return;
    pack(
        m, hi, lo, -1, [column](int r) { return cellAt(column, r); }, sink);
}

void updateLeft(BoardMatrix& m, int row, int lo, int hi, SlideSink& sink) {
    if (lo > hi) return;
    pack(
        m, lo, hi, +1, [row](int x) { return cellAt(x, row); }, sink);
}

void updateRight(BoardMatrix& m, int row, int lo, int hi, SlideSink& sink) {
    if (lo > hi) return;
    pack(
        m, hi, lo, -1, [row](int x) { return cellAt(x, row); }, sink);
}

} // namespace rules

} // namespace logic
