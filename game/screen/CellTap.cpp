// Taps on board cells.
#include "screen/CellTap.h"

#include <engine/Taps.h>

// Turns a board cell into a world point through the root node's transform, then taps the stage
// there.
engine::Vec2 cellOnScreen(MainGameScreen& screen, BoardPos cell) {
    return screen.getRootNode()->nodeToWorld().apply(screen.convertPosInBoardToWord(cell));
}

void tapCell(engine::Stage& stage, MainGameScreen& screen, BoardPos cell) {
    engine::tap(stage, cellOnScreen(screen, cell));
}
