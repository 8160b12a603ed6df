// The screen's match members: taking a pair off, the move test, and the reshuffle.
#include "board/Availability.h"
#include "board/Dealing.h"
#include "data/GameRandom.h"
#include "screen/MainGameScreen.h"
#include "screen/TilePlacement.h"
#include "services/SoundManager.h"

#include <algorithm>

void MainGameScreen::updateStaticBoard(BoardPos& a, BoardPos& b) {
    boardMatrix[a] = kNoTuvo;
    boardMatrix[b] = kNoTuvo;

    std::vector<engine::RefPtr<Tuvo>> leaving;
    for (const engine::RefPtr<Tuvo>& tile : listTuvo) {
        const BoardPos cell = tile->getPosInBoard();
        if (cell == a || cell == b) leaving.push_back(tile);
    }
    for (const engine::RefPtr<Tuvo>& tile : leaving) {
        tile->destroy();
        auto it = std::find(listTuvo.begin(), listTuvo.end(), tile);
        if (it != listTuvo.end()) listTuvo.erase(it);
    }
    leaving.clear();
}

bool MainGameScreen::isAvailable() {
    if (listTuvo.empty()) return true; // a cleared board needs no reshuffle
    return logic::hasMove(boardMatrix);
}

bool MainGameScreen::isHaveTypeTuvoinList(TypeOfTuvo& k, const std::vector<TypeOfTuvo>& list) {
    return std::find(list.begin(), list.end(), k) != list.end();
}

void MainGameScreen::resetBoard() {
    SoundManager::shareInstance()->playSoundEffect("moveto.wav");

    std::vector<BoardPos> cells;
    std::vector<TypeOfTuvo> kinds;
    for (int x = kFirstCol; x <= kLastCol; ++x)
        for (int y = kFirstRow; y <= kLastRow; ++y)
            if (boardMatrix.at(x, y) != kNoTuvo) {
                cells.push_back(cellAt(x, y));
                kinds.push_back(boardMatrix.at(x, y));
            }
    logic::boardShuffle(kinds, gameRandom());
    for (std::size_t j = 0; j < cells.size(); ++j)
        boardMatrix[cells[j]] = kinds[j];
    resetTuvo();
}

void MainGameScreen::resetTuvo() {
    std::vector<engine::RefPtr<Tuvo>> unplaced = listTuvo;
    for (int x = kFirstCol; x <= kLastCol; ++x)
        for (int y = kFirstRow; y <= kLastRow; ++y) {
            const TypeOfTuvo k = boardMatrix.at(x, y);
            if (k == kNoTuvo) continue;
            auto it = std::find_if(unplaced.begin(), unplaced.end(),
                                   [k](const engine::RefPtr<Tuvo>& tile) { return tile->getType() == k; });
            if (it == unplaced.end()) continue; // cannot happen while the counts per kind hold
            placeTuvo(*this, **it, cellAt(x, y));
            unplaced.erase(it);
        }
}
