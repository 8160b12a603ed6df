// The screen's match members: taking a pair off, the move test, and the reshuffle, on the session's
// board; the tiles follow.
#include "screen/MainGameScreen.h"
#include "screen/TilePlacement.h"
#include "services/SoundManager.h"

#include <algorithm>

void MainGameScreen::updateStaticBoard(BoardPos& a, BoardPos& b) {
    session_.takePair(a, b);
    onTaken(a, b);
}

void MainGameScreen::onTaken(BoardPos a, BoardPos b) {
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

bool MainGameScreen::isAvailable() { return session_.isAvailable(); }

bool MainGameScreen::isHaveTypeTuvoinList(TypeOfTuvo& k, const std::vector<TypeOfTuvo>& list) {
    return std::find(list.begin(), list.end(), k) != list.end();
}

void MainGameScreen::resetBoard() {
    SoundManager::shareInstance()->playSoundEffect("moveto.wav");
    session_.reshuffle();
    resetTuvo();
}

void MainGameScreen::resetTuvo() {
    // The session's reshuffle let go of the selection; the tile lets go of its effect.
    if (firstChoose) firstChoose->stopChooseEffect();
    firstChoose = nullptr;
    secondChoose = nullptr;
    std::vector<engine::RefPtr<Tuvo>> unplaced = listTuvo;
    for (int x = kFirstCol; x <= kLastCol; ++x)
        for (int y = kFirstRow; y <= kLastRow; ++y) {
            const TypeOfTuvo k = boardMatrix().at(x, y);
            if (k == kNoTuvo) continue;
            auto it = std::find_if(unplaced.begin(), unplaced.end(),
                                   [k](const engine::RefPtr<Tuvo>& tile) { return tile->getType() == k; });
            if (it == unplaced.end()) continue; // cannot happen while the counts per kind hold
            placeTuvo(*this, **it, cellAt(x, y));
            unplaced.erase(it);
        }
}
