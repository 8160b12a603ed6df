// Tile selection: the first tap selects, the second tries the pair; everything happens on release.
#include "screen/MainGameScreen.h"

#include "services/SoundManager.h"

#include <engine/Log.h>

// Turns a finished touch into a tap on the session and shows what came of it. The earlier phases
// only log or do nothing; on release the tiles are tested in list order, and the session decides
// the outcome for a tile that was hit. That outcome drives the sounds, the selection frame and
// firstChoose, which snapshot() reports as the selected cell.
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

    // With the root at (20, 0), a touch at (300, 200) is tested as (280, 200).
    for (size_t i = 0; i < listTuvo.size(); ++i) {
        Tuvo* tuvo = listTuvo[i].get();
        if (!tuvo->boundingBox().contains(p)) continue;

        // On a match the pair's tiles are already gone when this returns, so tuvo must not be used
        // in that case.
        logic::GameSession::Tap tap = session_.tap(tuvo->getPosInBoard(), *this);
        switch (tap.outcome) {
        // Another tile under the same point may still take the tap.
        case logic::GameSession::TapOutcome::Ignored:
            continue;
        case logic::GameSession::TapOutcome::Selected:
            sound->playSoundEffect("button_onclick.wav");
            firstChoose = tuvo;
            firstChoose->runChooseEffect();
            return;
        case logic::GameSession::TapOutcome::Released:
            sound->playSoundEffect("button_onclick.wav");
            // The frame is hidden before the pointer is cleared, as the pointer is the way to it.
            if (firstChoose) firstChoose->stopChooseEffect();
            firstChoose = nullptr;
            secondChoose = nullptr;
            continue;
        case logic::GameSession::TapOutcome::Matched:
            // The pair's tiles are gone and the others slid; the line shows where the pair was.
            drawConnection(tap.path, LineDrawing::Draw);
            sound->playSoundEffect("button_onclick.wav");
            sound->playSoundEffect("getpoint.wav");
            // No stopChooseEffect here: the selected tile has left the board.
            firstChoose = nullptr;
            secondChoose = nullptr;
            showScore(tap.bestRaised);
            return;
        case logic::GameSession::TapOutcome::Refused:
            sound->playSoundEffect("cantmove.wav");
            if (firstChoose) firstChoose->stopChooseEffect();
            firstChoose = nullptr;
            secondChoose = nullptr;
            continue;
        }
    }
}
