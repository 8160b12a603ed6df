// What the game screen shows, as plain values: the built-in player and the browser's inspector
// read the game through this, never through the screen's own members. The node handles point into
// the scene graph (to look at and to press); they and `tiles` are good while the screen that made
// the snapshot runs, so take a fresh snapshot for each look.
#pragma once

#include "board/BoardTypes.h"
#include "rules/GameMode.h"
#include "screen/Tuvo.h"

#include <engine/Node.h>

#include <optional>
#include <span>

struct ScreenSnapshot {
    // The level, as its session has it.
    GameMode mode = Classic;
    int level = 0; // 0-based
    int score = 0;
    int bestScore = 0;
    int reshufflesLeft = 0;
    float timeLeft = 0;
    bool gameOver = false;
    bool levelComplete = false;
    bool clockRunning = false; // the per-frame step is scheduled: nothing holds the level up
    // Tiles the board was dealt with; 0 when the sheet lacked their pictures.
    int dealtTiles = 0;

    // The board, its tiles in list order, and the tile selected first (if any).
    logic::BoardMatrix board;
    std::span<const engine::RefPtr<Tuvo>> tiles;
    std::optional<logic::BoardPos> selected;
    bool boardTouchEnabled = false;

    // The screen's own flags of what is up, beside the nodes' visibility.
    bool readyShown = false; // the ready overlay
    bool exitShown = false;  // the exit popup was opened (the flag stays up under the rate dialog)
    bool rateShown = false;  // the rate-or-quit dialog

    // The keyboard's focus frame, and the board cell its cursor is on.
    bool focusFrameShown = false;
    logic::BoardPos cursor;

    // The layout's root and the overlays, popups and buttons the screen keeps handles of.
    const engine::Node* root = nullptr;
    const engine::Node* winPopup = nullptr;
    const engine::Node* losePopup = nullptr;
    const engine::Node* highScorePopup = nullptr;
    const engine::Node* readyLayer = nullptr;
    const engine::Node* pauseLayer = nullptr;
    const engine::Node* exitPopup = nullptr;
    const engine::Node* newGamePopup = nullptr;
    const engine::Node* firstTimePopup = nullptr;
    const engine::Node* readyResumeButton = nullptr;
    const engine::Node* replayLoseButton = nullptr;
    const engine::Node* nextWinButton = nullptr;
    const engine::Node* classicFirstButton = nullptr;
    const engine::Node* extendFirstButton = nullptr;

    // Shown on screen: the node and all its parents visible.
    static bool shown(const engine::Node* n) { return n && n->isShownInTree(); }
};
