// The screen's state as the player and the inspector read it.
#include "screen/ScreenSnapshot.h"

#include "screen/KeyboardFocus.h"
#include "screen/MainGameScreen.h"

#include <engine/FocusFrame.h>

// Gathers the screen's state in one const pass, so that readers need no access to its members.
// Figures, flags and the board are stored as values, while the tiles and nodes go out as a view
// and raw pointers that own nothing.
ScreenSnapshot MainGameScreen::snapshot() const {
    ScreenSnapshot s;
    s.mode = gameMode();
    s.level = level();
    s.score = curScore();
    s.bestScore = bestScore();
    s.reshufflesLeft = moveReset();
    s.timeLeft = timeLeft();
    s.gameOver = isGameOver();
    s.levelComplete = isLevelComplete();
    s.clockRunning = isUpdateScheduled();
    s.dealtTiles = dealtTiles;
    s.board = boardMatrix();
    // A view of listTuvo, not a copy: adding or clearing tiles afterwards can leave it stale.
    s.tiles = listTuvo;
    // With no first tile the optional stays empty, which differs from cell (0, 0).
    if (firstChoose) s.selected = firstChoose->getPosInBoard();
    // A missing listener reads as touch disabled.
    s.boardTouchEnabled = touchListener && touchListener->isEnabled();
    s.readyShown = isShowReady;
    s.exitShown = isShowExit;
    s.rateShown = isShowRate;
    if (keyboardFocus_) {
        s.focusFrameShown = ScreenSnapshot::shown(keyboardFocus_->frame());
        s.cursor = keyboardFocus_->cursor();
    }
    s.root = rootNode;
    s.winPopup = winPopup;
    s.losePopup = losePopup;
    s.highScorePopup = highScorePopup;
    s.readyLayer = readyLayer;
    s.pauseLayer = pauseLayer;
    s.exitPopup = exitPopup;
    s.newGamePopup = newGamePopup;
    s.firstTimePopup = firstTimePopup;
    s.readyResumeButton = readyResumeButton;
    s.replayLoseButton = replayLoseButton;
    s.nextWinButton = nextWinButton;
    s.classicFirstButton = classicFirstButton;
    s.extendFirstButton = extendFirstButton;
    return s;
}
