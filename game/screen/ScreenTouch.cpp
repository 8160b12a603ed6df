// Tile selection: the first tap selects, the second tries the pair; everything happens on release.
#include "screen/MainGameScreen.h"

#include "services/SoundManager.h"

#include <engine/Log.h>

bool MainGameScreen::onTouchBegan(const engine::Touch& touch) {
    engine::log("onTouchBegan x: %f, y: %f", touch.location.x, touch.location.y);
    return true;
}

void MainGameScreen::onTouchMoved(const engine::Touch& touch) {
    engine::log("onTouchMoved x: %f, y: %f", touch.location.x, touch.location.y);
}

void MainGameScreen::onTouchCancelled(const engine::Touch& touch) { (void)touch; }

void MainGameScreen::onTouchEnded(const engine::Touch& touch) {
    engine::log("onTouchEnded x: %f, y: %f", touch.location.x, touch.location.y);
    SoundManager* sound = SoundManager::shareInstance();
    // Into the space of "TuvosLayer", which moves with the root layout.
    const engine::Vec2 p = touch.location - rootNode->position();

    for (size_t i = 0; i < listTuvo.size(); ++i) {
        Tuvo* tuvo = listTuvo[i].get();
        if (!tuvo->boundingBox().contains(p)) continue;

        if (!firstChoose) {
            sound->playSoundEffect("button_onclick.wav");
            firstChoose = tuvo;
            firstChoose->runChooseEffect();
            return;
        }
        if (tuvo->getPosInBoard() == firstChoose->getPosInBoard()) {
            sound->playSoundEffect("button_onclick.wav");
            firstChoose->stopChooseEffect();
            firstChoose = nullptr;
            secondChoose = nullptr;
            continue;
        }

        secondChoose = tuvo;
        BoardPos a = firstChoose->getPosInBoard();
        BoardPos b = secondChoose->getPosInBoard();
        // The path search (and its line) only runs for a pair of one kind.
        if (firstChoose->getType() == secondChoose->getType() && isChooseCorrect(a, b, LineDrawing::Draw)) {
            sound->playSoundEffect("button_onclick.wav");
            sound->playSoundEffect("getpoint.wav");
            firstChoose->stopChooseEffect();
            secondChoose->stopChooseEffect();
            firstChoose = nullptr;
            secondChoose = nullptr;
            updateScore();
            updateStaticBoard(a, b);
            updateBoardByLevel(level, a, b);
            return;
        }
        sound->playSoundEffect("cantmove.wav");
        firstChoose->stopChooseEffect();
        firstChoose = nullptr;
        secondChoose = nullptr;
    }
}
