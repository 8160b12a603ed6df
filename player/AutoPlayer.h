// The built-in player: plays through the same taps and keys a person has, one decision per frame
// hook, and prints one JSON line per finished game.
#pragma once

#include "MoveChooser.h"
#include "PlanSearch.h"
#include "PlayerInput.h"

#include "rules/GameMode.h"

#include <engine/Geometry.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class MainGameScreen;
struct ScreenSnapshot;
namespace engine {
class Node;
}

namespace player {

// One finished game, as printed.
struct GameSummary {
    std::string result; // "completed", "lost", or "failed" (the game could not be played)
    std::string reason; // why it failed
    GameMode mode = Classic;
    int levelsCleared = 0;
    int score = 0;
    int bestScore = 0;
    int reshufflesLeft = 0;
    uint64_t frames = 0;
    double gameSeconds = 0;
    uint64_t drawnFrames = 0;  // of `frames`, those drawn (the others showed nothing new)
    double slowestFrameMs = 0; // the longest frame (the player's own thinking included), wall time
    double meanDrawnArea = 0;  // what a drawn frame's draws covered, in frame areas, on average
};

std::string summaryJson(const GameSummary& s);

class AutoPlayer {
public:
    enum class Pace {
        Fast,      // headless: a tap every few frames
        Watchable, // a window: about the speed of a quick person
    };
    struct Options {
        GameMode mode = Classic; // picked on the first screen
        int games = 1;           // the stage is ended after this many games
        Pace pace = Pace::Fast;
        // keyboard: no tap at all, only the keys of keyboard play; controller: the same keys, as the
        // buttons of a virtual controller
        InputKind input = InputKind::Mouse;
        FILE* out = stdout;
    };

    explicit AutoPlayer(Options options);
    ~AutoPlayer();
    // Called at the start of every frame, before the frame's events.
    void onFrame();
    int gamesEnded() const { return gamesEnded_; }
    // A game could not be played (a board dealt without tiles): the stage was ended.
    bool failed() const { return failed_; }
    // Why the player has no hands (no controller could be plugged in); empty when it has.
    const std::string& inputError() const { return inputError_; }

private:
    // The screen is where the player's hands act; what it decides on, it reads off the snapshot.
    void act(MainGameScreen& screen, const ScreenSnapshot& seen);
    bool playMove(MainGameScreen& screen, const ScreenSnapshot& seen);
    const PlannedMove* nextPlannedMove(const ScreenSnapshot& seen, bool& thinking);
    void startGame();
    void endGame(const ScreenSnapshot& seen, const char* result, std::string reason = {});
    bool looked(const void* what);
    void press(MainGameScreen& screen, const engine::Node* button);
    void wait(double seconds);

    Options options_;
    std::unique_ptr<PlayerInput> input_;
    std::string inputError_;
    double keyGap_ = 0;               // between two keys at a watchable pace
    double resumeAt_ = 0;             // game time before which the player only waits
    double tapGap_ = 0;               // between two taps of play
    double buttonGap_ = 0;            // before pressing a button of a popup that just appeared
    const void* lookingAt_ = nullptr; // the popup being read before its button is pressed
    bool gameRunning_ = false;        // a game was started and has not ended
    bool screenCounted_ = false;      // the win or end of the current screen has been counted
    int levelsCleared_ = 0;
    uint64_t gameStartFrame_ = 0;
    uint64_t gameStartDrawn_ = 0;
    double gameStartDrawnArea_ = 0;
    double slowestFrame_ = 0; // seconds, this game
    double gameStartTime_ = 0;
    int gamesEnded_ = 0;
    bool failed_ = false;
    std::vector<PlannedMove> plan_;
    size_t planStep_ = 0;
    BoardMatrix plannedFor_;             // the board the plan was made for
    std::unique_ptr<PlanSearch> search_; // the plan being thought out, if any
    double thinkingSeconds_ = 0;         // spent on it so far
    int misses_ = 0;                     // selections let go of in a row
    // Boards searched per plan: enough to see a level through, little enough to think quickly.
    static constexpr int kPlanBudget = 1500;
    // Boards looked at per frame while thinking: about a millisecond.
    static constexpr int kBoardsPerFrame = 100;
};

} // namespace player
