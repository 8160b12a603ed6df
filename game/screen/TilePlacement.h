// Moving a tile to a cell: its stored cell, its position and its drawing order together.
#pragma once

#include "screen/MainGameScreen.h"

inline void placeTuvo(MainGameScreen& screen, Tuvo& tile, BoardPos cell) {
    tile.setPosInBoard(cell);
    tile.setPosition(screen.convertPosInBoardToWord(cell));
    tile.updateZoder(cell);
}
