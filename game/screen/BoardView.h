// Where the board's cells lie on the screen. The layout's "Pos1" is cell (0, 0) and "Pos2" cell
// (1, 0): their difference is one step along the board's x, and a step along y is that step turned
// a quarter anticlockwise. A wide layout so shows the columns left to right and the rows upwards;
// the upright one puts Pos2 below Pos1, and shows the columns downwards and the rows to the right.
// Only this mapping turns: cells, paths, slides and moves stay the logic's.
#pragma once

#include "screen/BoardNames.h"

#include <engine/Geometry.h>
#include <engine/Node.h>

class BoardView {
public:
    // The tiles' pictures are drawn for this pitch; a layout of another pitch scales them.
    static constexpr float kTilePitch = 60;

    // Read from the layout's root every time, so the layout alone decides. A root without the two
    // nodes maps each cell to its own coordinates.
    static BoardView of(const engine::Node* root);

    // The cell's centre in the root's space (which is also "TuvosLayer"'s).
    engine::Vec2 cellPoint(BoardPos cell) const;
    // The cell whose centre is nearest to a point of the root's space; it may lie off the board.
    BoardPos cellNear(engine::Vec2 point) const;
    float pitch() const { return along_.length(); }
    float tileScale() const { return pitch() / kTilePitch; }
    bool upright() const;
    // The cell's place in the grid as the screen shows it: column from the left, row from the
    // bottom, both from 0 (the drawing order of the tiles follows it).
    BoardPos screenCell(BoardPos cell) const;

    struct Step {
        int dx = 0, dy = 0;
        constexpr bool operator==(const Step&) const = default;
    };
    // The board step that moves one cell in a screen direction (dx to the right, dy upwards).
    Step boardStep(Step screen) const;
    // The screen direction of a board step.
    Step screenStep(Step board) const;

private:
    BoardView(engine::Vec2 origin, engine::Vec2 along) : origin_(origin), along_(along) {}
    engine::Vec2 unitAlong() const;
    engine::Vec2 unitAcross() const;

    engine::Vec2 origin_;
    engine::Vec2 along_; // one step along the board's x
};
