// The screen's board members: dealing the tiles, cell positions, and the look-ups in listTuvo.
#include "screen/BoardView.h"
#include "screen/MainGameScreen.h"
#include "screen/TilePlacement.h"

#include <engine/Log.h>

#include <utility>

// Fills the session's matrix first, then builds one tile per occupied cell from it. Tiles are
// appended to listTuvo, which is not cleared here, so an earlier board's tiles must already be
// gone or dealtTiles counts them too.
void MainGameScreen::creatBoardTuvo(int kindCount) {
    session_.deal(kindCount);

    // Without this layer the tiles are still created and listed, just not attached to the scene.
    engine::Node* layer = rootNode ? rootNode->child("TuvosLayer") : nullptr;
    for (int x = kFirstCol; x <= kLastCol; ++x)
        for (int y = kFirstRow; y <= kLastRow; ++y) {
            TypeOfTuvo kind = board().at(x, y);
            if (kind == kNoTuvo) continue;
            engine::RefPtr<Tuvo> tile = Tuvo::create(kind);
            if (!tile) {
                // Without its sprite the cell cannot be played or shown: keep the matrix honest.
                engine::log("creatBoardTuvo: no tile for kind %i (is %s complete?)", static_cast<int>(kind),
                            Tuvo::kSheet);
                board().at(x, y) = kNoTuvo;
                continue;
            }
            placeTuvo(*this, *tile, cellAt(x, y));
            if (layer) layer->addChild(tile, tile->getZ());
            // Moved last: the tile pointer is empty afterwards.
            listTuvo.push_back(std::move(tile));
        }
    dealtTiles = static_cast<int>(listTuvo.size());
}

engine::Vec2 MainGameScreen::convertPosInBoardToWord(BoardPos p) {
    return BoardView::of(rootNode).cellPoint(p);
}

// Only the two matrix cells trade kinds; the tiles in listTuvo keep their own type and position.
void MainGameScreen::swapTypeTuvoInList(BoardPos a, BoardPos b) { std::swap(board()[a], board()[b]); }

// Compares the position each tile holds, not the matrix; null when no listed tile is there.
Tuvo* MainGameScreen::getTuvoFromListByPosInBoard(BoardPos p) {
    for (const engine::RefPtr<Tuvo>& tile : listTuvo)
        if (tile->getPosInBoard() == p) return tile.get();
    return nullptr;
}

Tuvo* MainGameScreen::getTuvoByType(TypeOfTuvo k) {
    for (const engine::RefPtr<Tuvo>& tile : listTuvo)
        if (tile->getType() == k) return tile.get();
    return nullptr;
}
