// The cell-to-screen mapping of the board, from the layout's two position nodes.
#include "screen/BoardView.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds instead of truncating, so a float result of 2.9999 still gives cell 3. Halves go away
// from zero: -0.5 becomes -1.
int nearest(float v) { return static_cast<int>(std::lround(v)); }

float dot(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }

} // namespace

BoardView BoardView::of(const engine::Node* root) {
    const engine::Node* first = root ? root->child("Pos1") : nullptr;
    const engine::Node* second = root ? root->child("Pos2") : nullptr;
    // Two nodes at one point would make the pitch zero, and the other methods divide by it. The
    // fallback step (1, 0) has pitch 1, so cell (3, 2) lies at point (3, 2).
    if (!first || !second || first->position() == second->position()) return BoardView({0, 0}, {1, 0});
    return BoardView(first->position(), second->position() - first->position());
}

engine::Vec2 BoardView::unitAlong() const { return along_ / pitch(); }

engine::Vec2 BoardView::unitAcross() const {
    const engine::Vec2 a = unitAlong();
    // A quarter turn anticlockwise: (1, 0) becomes (0, 1), and the upright (0, -1) becomes (1, 0).
    return {-a.y, a.x};
}

engine::Vec2 BoardView::cellPoint(BoardPos cell) const {
    const engine::Vec2 across{-along_.y, along_.x};
    return origin_ + along_ * cell.x + across * cell.y;
}

BoardPos BoardView::cellNear(engine::Vec2 point) const {
    // The offset in cells is projected on the two board axes. With pitch 60, origin (100, 50) and
    // a wide layout, point (225, 165) gives about (2.08, 1.92), so cell (2, 2).
    const engine::Vec2 d = (point - origin_) / pitch();
    return cellAt(nearest(dot(d, unitAlong())), nearest(dot(d, unitAcross())));
}

bool BoardView::upright() const { return std::fabs(along_.y) > std::fabs(along_.x); }

BoardPos BoardView::screenCell(BoardPos cell) const {
    // Offsets from cell (0, 0) in whole cells on screen, counted from the board's lowest and
    // leftmost corner cell.
    float left = 0, bottom = 0;
    // The mapping is linear, so the extremes lie at corners and four cells are enough.
    for (const BoardPos corner : {cellAt(0, 0), cellAt(kBoardCols - 1, 0), cellAt(0, kBoardRows - 1),
                                  cellAt(kBoardCols - 1, kBoardRows - 1)}) {
        const engine::Vec2 d = (cellPoint(corner) - origin_) / pitch();
        left = std::min(left, d.x);
        bottom = std::min(bottom, d.y);
    }
    const engine::Vec2 d = (cellPoint(cell) - origin_) / pitch();
    return cellAt(nearest(d.x - left), nearest(d.y - bottom));
}

BoardView::Step BoardView::boardStep(Step screen) const {
    const engine::Vec2 s{static_cast<float>(screen.dx), static_cast<float>(screen.dy)};
    // The axes are perpendicular unit vectors, so projecting on them undoes screenStep. On an
    // upright board, screen down (0, -1) becomes board step (1, 0).
    return {nearest(dot(s, unitAlong())), nearest(dot(s, unitAcross()))};
}

BoardView::Step BoardView::screenStep(Step board) const {
    const engine::Vec2 s =
        unitAlong() * static_cast<float>(board.dx) + unitAcross() * static_cast<float>(board.dy);
    return {nearest(s.x), nearest(s.y)};
}
