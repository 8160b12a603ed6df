// Moving a tile to a cell: its stored cell, its position, size and drawing order together.
#pragma once

#include "screen/BoardView.h"
#include "screen/MainGameScreen.h"

// The drawing order comes from where the cell is on screen, so that each tile's raised edge lies
// over its neighbours below and to the right however the board is turned.
inline void placeTuvo(MainGameScreen& screen, Tuvo& tile, BoardPos cell) {
    const BoardView view = BoardView::of(screen.getRootNode());
    tile.setPosInBoard(cell);
    tile.setPosition(view.cellPoint(cell));
    tile.setScale(view.tileScale());
    tile.updateZoder(view.screenCell(cell));
}
