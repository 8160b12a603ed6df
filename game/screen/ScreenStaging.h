// Sets a moment of a game up on a screen, for the tests and the benchmarks: the level's session
// (clock, level, reshuffles, board), a board root built in code in place of the main layout, and
// tiles laid by hand in place of dealing. The game itself never calls it.
#pragma once

#include "screen/MainGameScreen.h"

#include <utility>

class ScreenStaging {
public:
    static logic::GameSession& session(MainGameScreen& s) { return s.session_; }
    // A root holding "Pos1", "Pos2" and "TuvosLayer"; the caller keeps it in the scene graph.
    static void setRootNode(MainGameScreen& s, engine::Node* root) { s.rootNode = root; }
    // A tile already placed on the board's layer, listed after the others.
    static void listTile(MainGameScreen& s, engine::RefPtr<Tuvo> tile) {
        s.listTuvo.push_back(std::move(tile));
    }
    // Every tile off its layer and off the list.
    static void clearTiles(MainGameScreen& s) {
        for (const engine::RefPtr<Tuvo>& tile : s.listTuvo)
            tile->destroy();
        s.listTuvo.clear();
    }
};
