// The candidate tables of the connection test, in the order that decides which line is drawn.
#include "PathSearch.h"

#include <algorithm>

namespace logic {

// The bounds are sorted first, so a caller can walk away from a tile in either direction. The
// range is never empty: u equal to v tests one cell, and a caller's reversed "gap" such as 4 to 3
// tests both cells.
bool checkLineRow(const BoardMatrix& m, int u, int v, int y) {
    const int lo = std::min(u, v), hi = std::max(u, v);
    for (int x = lo; x <= hi; ++x)
        if (m.at(x, y) != kNoTuvo) return false;
    return true;
}

// Same contract as checkLineRow with the axes exchanged: the fixed coordinate comes last, and
// reversed bounds are sorted instead of meaning an empty stretch.
bool checkLineCol(const BoardMatrix& m, int u, int v, int x) {
    const int lo = std::min(u, v), hi = std::max(u, v);
    for (int y = lo; y <= hi; ++y)
        if (m.at(x, y) != kNoTuvo) return false;
    return true;
}

namespace {

// These are the last ring column, 15, and the last ring row, 9. The detour loops run up to them,
// so a path may go round the outside of the tiles.
constexpr int kMaxCol = kBoardCols - 1;
constexpr int kMaxRow = kBoardRows - 1;

// The overloads differ in the number of corners, which becomes Path::count; unused points stay at
// (0, 0). They return true even without an output, so a candidate test can end with a single
// return.
bool found(Path* out, BoardPos p, BoardPos q) {
    if (out) *out = Path{2, {p, q, {}, {}}};
    return true;
}
bool found(Path* out, BoardPos p, BoardPos q, BoardPos r) {
    if (out) *out = Path{3, {p, q, r, {}}};
    return true;
}
bool found(Path* out, BoardPos p, BoardPos q, BoardPos r, BoardPos s) {
    if (out) *out = Path{4, {p, q, r, s}};
    return true;
}

// Same column: adjacent, straight, then a detour right (nearest first), then left (outermost first).
bool sameColumn(const BoardMatrix& m, BoardPos a, BoardPos b, Path* out) {
    const int x = a.col();
    const int y1 = std::min(a.row(), b.row()), y2 = std::max(a.row(), b.row());
    // Neighbours have to be accepted before the straight test. For rows 3 and 4 that test would
    // get the bounds 4 and 3, sort them, and find the two tiles themselves in the way.
    if (a.y - b.y == 1 || b.y - a.y == 1) return found(out, a, b);
    if (checkLineCol(m, y1 + 1, y2 - 1, x)) return found(out, a, b);
    // Both rows must be clear from the tile's side out to column c, and column c clear between
    // them. The points run from the lower tile to the upper one, whatever the order of a and b,
    // while a straight line starts at a.
    for (int c = x + 1; c <= kMaxCol; ++c)
        if (checkLineRow(m, x + 1, c, y1) && checkLineRow(m, x + 1, c, y2) && checkLineCol(m, y1, y2, c))
            return found(out, cellAt(x, y1), cellAt(c, y1), cellAt(c, y2), cellAt(x, y2));
    // Counting up from the ring makes the widest detour win. For tiles in column 5 with everything
    // to their left empty, the line goes through column 0, not column 4.
    for (int c = 0; c <= x - 1; ++c)
        if (checkLineRow(m, x - 1, c, y1) && checkLineRow(m, x - 1, c, y2) && checkLineCol(m, y1, y2, c))
            return found(out, cellAt(x, y1), cellAt(c, y1), cellAt(c, y2), cellAt(x, y2));
    return false;
}

// Same row: adjacent, straight, then a detour up (nearest first), then down (outermost first).
bool sameRow(const BoardMatrix& m, BoardPos a, BoardPos b, Path* out) {
    const int y = a.row();
    const int x1 = std::min(a.col(), b.col()), x2 = std::max(a.col(), b.col());
    // As in sameColumn, neighbours leave no gap to test, and the sorted bounds would take in the
    // two tiles.
    if (a.x - b.x == 1 || b.x - a.x == 1) return found(out, a, b);
    if (checkLineRow(m, x1 + 1, x2 - 1, y)) return found(out, a, b);
    // Here the legs are columns x1 and x2 going up from row y + 1, joined along row r. The points
    // run from the left tile to the right one.
    for (int r = y + 1; r <= kMaxRow; ++r)
        if (checkLineCol(m, y + 1, r, x1) && checkLineCol(m, y + 1, r, x2) && checkLineRow(m, x1, x2, r))
            return found(out, cellAt(x1, y), cellAt(x1, r), cellAt(x2, r), cellAt(x2, y));
    for (int r = 0; r <= y - 1; ++r)
        if (checkLineCol(m, y - 1, r, x1) && checkLineCol(m, y - 1, r, x2) && checkLineRow(m, x1, x2, r))
            return found(out, cellAt(x1, y), cellAt(x1, r), cellAt(x2, r), cellAt(x2, y));
    return false;
}

// Upper-left (x1, y2) to lower-right (x2, y1).
bool fallingPair(const BoardMatrix& m, int x1, int x2, int y1, int y2, Path* out) {
    // One turn at the lower-left corner. For tiles at (2, 5) and (6, 3) this tests row 3 over
    // columns 2 to 5 and column 2 over rows 3 to 4, so the corner (2, 3) is covered and both tiles
    // are left out.
    if (checkLineRow(m, x1, x2 - 1, y1) && checkLineCol(m, y1, y2 - 1, x1))
        return found(out, cellAt(x2, y1), cellAt(x1, y1), cellAt(x1, y2));
    // The other single turn, at the upper-right corner (x2, y2). The ranges start one cell past
    // each tile for the same reason.
    if (checkLineRow(m, x1 + 1, x2, y2) && checkLineCol(m, y1 + 1, y2, x2))
        return found(out, cellAt(x1, y2), cellAt(x2, y2), cellAt(x2, y1));
    // Two turns with the upright part strictly between the tiles. With neighbouring columns the
    // loop does not run, which keeps the bounds from reversing onto a tile.
    for (int c = x1 + 1; c <= x2 - 1; ++c)
        if (checkLineCol(m, y1, y2, c) && checkLineRow(m, x1 + 1, c, y2) && checkLineRow(m, c, x2 - 1, y1))
            return found(out, cellAt(x1, y2), cellAt(c, y2), cellAt(c, y1), cellAt(x2, y1));
    for (int r = y1 + 1; r <= y2 - 1; ++r)
        if (checkLineRow(m, x1, x2, r) && checkLineCol(m, y2 - 1, r, x1) && checkLineCol(m, r, y1 + 1, x2))
            return found(out, cellAt(x1, y2), cellAt(x1, r), cellAt(x2, r), cellAt(x2, y1));
    // The upright part lies right of both tiles, so the leg along row y2 also crosses (x2, y2),
    // which must be empty. The leg along y1 starts beside the lower-right tile.
    for (int c = x2 + 1; c <= kMaxCol; ++c)
        if (checkLineCol(m, y1, y2, c) && checkLineRow(m, x1 + 1, c, y2) && checkLineRow(m, x2 + 1, c, y1))
            return found(out, cellAt(x2, y1), cellAt(c, y1), cellAt(c, y2), cellAt(x1, y2));
    for (int c = 0; c <= x1 - 1; ++c)
        if (checkLineCol(m, y1, y2, c) && checkLineRow(m, x1 - 1, c, y2) && checkLineRow(m, x2 - 1, c, y1))
            return found(out, cellAt(x2, y1), cellAt(c, y1), cellAt(c, y2), cellAt(x1, y2));
    // The crossing row lies above both tiles, and the leg in column x2 climbs past (x2, y2) to
    // reach it.
    for (int r = y2 + 1; r <= kMaxRow; ++r)
        if (checkLineRow(m, x1, x2, r) && checkLineCol(m, y2 + 1, r, x1) && checkLineCol(m, y1 + 1, r, x2))
            return found(out, cellAt(x2, y1), cellAt(x2, r), cellAt(x1, r), cellAt(x1, y2));
    for (int r = 0; r <= y1 - 1; ++r)
        if (checkLineRow(m, x1, x2, r) && checkLineCol(m, y2 - 1, r, x1) && checkLineCol(m, y1 - 1, r, x2))
            return found(out, cellAt(x2, y1), cellAt(x2, r), cellAt(x1, r), cellAt(x1, y2));
    return false;
}

// Lower-left (x1, y1) to upper-right (x2, y2).
bool risingPair(const BoardMatrix& m, int x1, int x2, int y1, int y2, Path* out) {
    // The mirror image of fallingPair: this turn is at the lower-right corner (x2, y1), the next
    // at the upper-left (x1, y2). All results here start at the lower-left tile.
    if (checkLineRow(m, x1 + 1, x2, y1) && checkLineCol(m, y1, y2 - 1, x2))
        return found(out, cellAt(x1, y1), cellAt(x2, y1), cellAt(x2, y2));
    if (checkLineRow(m, x1, x2 - 1, y2) && checkLineCol(m, y1 + 1, y2, x1))
        return found(out, cellAt(x1, y1), cellAt(x1, y2), cellAt(x2, y2));
    for (int c = x1 + 1; c <= x2 - 1; ++c)
        if (checkLineCol(m, y1, y2, c) && checkLineRow(m, x1 + 1, c, y1) && checkLineRow(m, c, x2 - 1, y2))
            return found(out, cellAt(x1, y1), cellAt(c, y1), cellAt(c, y2), cellAt(x2, y2));
    for (int r = y1 + 1; r <= y2 - 1; ++r)
        if (checkLineRow(m, x1, x2, r) && checkLineCol(m, y1 + 1, r, x1) && checkLineCol(m, r, y2 - 1, x2))
            return found(out, cellAt(x1, y1), cellAt(x1, r), cellAt(x2, r), cellAt(x2, y2));
    // Now the leg along the lower row y1 is the long one, passing (x2, y1) on its way to column c.
    for (int c = x2 + 1; c <= kMaxCol; ++c)
        if (checkLineCol(m, y1, y2, c) && checkLineRow(m, x1 + 1, c, y1) && checkLineRow(m, x2 + 1, c, y2))
            return found(out, cellAt(x1, y1), cellAt(c, y1), cellAt(c, y2), cellAt(x2, y2));
    for (int c = 0; c <= x1 - 1; ++c)
        if (checkLineCol(m, y1, y2, c) && checkLineRow(m, x1 - 1, c, y1) && checkLineRow(m, x2 - 1, c, y2))
            return found(out, cellAt(x1, y1), cellAt(c, y1), cellAt(c, y2), cellAt(x2, y2));
    for (int r = y2 + 1; r <= kMaxRow; ++r)
        if (checkLineRow(m, x1, x2, r) && checkLineCol(m, y2 + 1, r, x2) && checkLineCol(m, y1 + 1, r, x1))
            return found(out, cellAt(x1, y1), cellAt(x1, r), cellAt(x2, r), cellAt(x2, y2));
    // Below the pair, the leg in column x2 starts under the upper tile and passes (x2, y1) down to
    // row r.
    for (int r = 0; r <= y1 - 1; ++r)
        if (checkLineRow(m, x1, x2, r) && checkLineCol(m, y2 - 1, r, x2) && checkLineCol(m, y1 - 1, r, x1))
            return found(out, cellAt(x1, y1), cellAt(x1, r), cellAt(x2, r), cellAt(x2, y2));
    return false;
}

} // namespace

bool findPath(const BoardMatrix& m, BoardPos a, BoardPos b, Path* out) {
    // Shared columns and rows are split off first because the diagonal searches need x1 < x2 and
    // y1 < y2. Exact float comparison works since coordinates are whole numbers. The two cells
    // must differ: given the same cell twice, an empty neighbour would already count as a
    // connection.
    if (a.x == b.x) return sameColumn(m, a, b, out);
    if (a.y == b.y) return sameRow(m, a, b, out);
    const int x1 = std::min(a.col(), b.col()), x2 = std::max(a.col(), b.col());
    const int y1 = std::min(a.row(), b.row()), y2 = std::max(a.row(), b.row());
    // Swapping a and b flips both comparisons, so the answer stays the same. From (2, 5) to (6, 3)
    // x grows while y shrinks, giving true == false, a falling pair.
    const bool rising = (a.x < b.x) == (a.y < b.y);
    return rising ? risingPair(m, x1, x2, y1, y2, out) : fallingPair(m, x1, x2, y1, y2, out);
}

} // namespace logic
