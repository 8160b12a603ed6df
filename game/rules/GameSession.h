// The state of one level in play and the decisions of the game, apart from any screen: the mode and
// level, the clock, the score, the reshuffles left, the board and the selected cell. The screen
// drives it (a tap, a frame step) and shows what it reports; tests drive it the same way.
#pragma once

#include "GameMode.h"
#include "ModeRules.h"
#include "board/BoardTypes.h"
#include "board/PathSearch.h"
#include "board/Rand48.h"
#include "rules/Compaction.h"

#include <optional>

namespace logic {

// Told of each change a match makes to the board, in order: the pair taken off, then every tile
// the level's rule slides.
class MatchSink : public SlideSink {
public:
    virtual void onTaken(BoardPos first, BoardPos second) = 0;

protected:
    ~MatchSink() = default;
};

class GameSession {
public:
    static constexpr int kPointsPerPair = 20;
    // Shuffles a stuck board may take to find a move before the game gives up as lost. A deal that
    // has pairs of every kind finds one within a few; only a wrong move test could exhaust this.
    static constexpr int kMaxReshuffleTries = 1000;

    // What the game carries from one level to the next (the stored level, reshuffles and score).
    struct Carried {
        GameMode mode = Classic;
        int level = 0;
        int reshufflesLeft = 0;
        int score = 0;
        int bestScore = 0;
    };

    explicit GameSession(Rand48& random) : random_(&random) {}

    // A level from what was carried over: a level outside the mode's range starts the mode from its
    // first level, and the first level brings the mode's full reshuffles.
    void begin(const Carried& carried);
    // Deals a new board of `kindCount` kinds from the generator.
    void deal(int kindCount);
    // The board is dealt and in play: an empty board from now on means the level is cleared.
    void markBoardCreated() { boardCreated_ = true; }

    // ---- a tap on a cell
    enum class TapOutcome { Ignored, Selected, Released, Matched, Refused };
    struct Tap {
        TapOutcome outcome = TapOutcome::Ignored;
        BoardPos first, second; // the pair tried (Matched, Refused)
        Path path;              // the connection (Matched)
        bool bestRaised = false;
    };
    // An empty cell is ignored. The first tap selects; the selected cell again lets go; another cell
    // of the same kind that a path joins is matched (scored, taken off, the level's slide applied and
    // reported to `sink`); anything else is refused. Either way the selection is cleared.
    Tap tap(BoardPos cell, MatchSink& sink);
    std::optional<BoardPos> selection() const { return selection_; }
    void clearSelection() { selection_.reset(); }

    // The match's steps, one by one (the screen's members call them separately).
    bool addPairScore(); // true when the pair raised the best score
    void takePair(BoardPos first, BoardPos second);
    void slideAfterMatch(BoardPos first, BoardPos second, SlideSink& sink);

    // ---- the board
    // A move is left, or the board is cleared (a cleared board needs no reshuffle).
    bool isAvailable() const;
    // One shuffle of the kinds on the board over the occupied cells (scan order).
    void reshuffle();
    int tilesLeft() const;

    // ---- a frame
    enum class LevelEnd { None, NextLevel, ModeComplete };
    struct Step {
        float timerPercent = 0;
        bool lostByTime = false;
        LevelEnd won = LevelEnd::None;
        int bonus = 0; // seconds used, added for a won level (NextLevel)
        // A stuck board used a reshuffle: the board was reshuffled until a move was found.
        bool reshuffled = false;
        // A stuck board with no reshuffle left, or one no reshuffle could free: the game is lost.
        bool lostStuck = false;
        bool reshufflesExhausted = false; // lostStuck because kMaxReshuffleTries found no move
    };
    // The clock runs by `dt`; then, in this order: time out (unless the board is cleared), a
    // cleared board wins, a stuck board spends a reshuffle.
    Step step(float dt);
    // The stuck board's decision on its own: spends one reshuffle, then reshuffles until a move.
    Step spendReshuffle();

    // ---- what the screen shows and hands on
    GameMode mode() const { return mode_; }
    int level() const { return level_; }
    int levelCount() const { return rules_.levelCount; }
    float timeTotal() const { return rules_.timeTotal; }
    float timeLeft() const { return timeLeft_; }
    int score() const { return score_; }
    int bestScore() const { return bestScore_; }
    int reshufflesLeft() const { return reshufflesLeft_; }
    bool isGameOver() const { return gameOver_; }
    bool isLevelComplete() const { return levelComplete_; }
    bool isBoardCreated() const { return boardCreated_; }
    // The score handed to the next level: the running score plus the seconds used.
    int handedOnScore() const;
    const BoardMatrix& board() const { return board_; }
    BoardMatrix& board() { return board_; }
    Rand48& random() { return *random_; }

    // ---- setting a moment up (tests, benchmarks, the first screen's stored best score)
    void setTimeLeft(float seconds) { timeLeft_ = seconds; }
    void setLevel(int level) { level_ = level; }
    void setReshufflesLeft(int count) { reshufflesLeft_ = count; }
    void setBestScore(int score) { bestScore_ = score; }

private:
    void lose();

    Rand48* random_;
    GameMode mode_ = Classic;
    ModeRules rules_ = rulesOf(Classic);
    int level_ = 0;
    float timeLeft_ = 0;
    int score_ = 0;
    int bestScore_ = 0;
    int reshufflesLeft_ = 0;
    bool gameOver_ = false;
    bool levelComplete_ = false;
    bool boardCreated_ = false;
    BoardMatrix board_;
    std::optional<BoardPos> selection_;
};

} // namespace logic
