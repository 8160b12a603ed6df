// The game's decisions over one level: taps, the clock, the end of a level and the stuck board.
#include "GameSession.h"

#include "board/Availability.h"
#include "board/Dealing.h"
#include "rules/LevelRules.h"

#include <vector>

namespace logic {

// The order matters: the mode selects the rules, the rules bound the level, and the corrected
// level decides the reshuffles. A carried level equal to levelCount therefore becomes 0 and also
// gets the full allowance.
void GameSession::begin(const Carried& carried) {
    mode_ = carried.mode;
    rules_ = rulesOf(mode_);
    level_ = carried.level < 0 || carried.level >= rules_.levelCount ? 0 : carried.level;
    reshufflesLeft_ = level_ == 0 ? rules_.reshuffles : carried.reshufflesLeft;
    timeLeft_ = rules_.timeTotal;
    score_ = carried.score;
    bestScore_ = carried.bestScore;
    // With boardCreated_ false, the empty board set up here does not count as a cleared level in
    // step().
    gameOver_ = levelComplete_ = boardCreated_ = false;
    board_ = BoardMatrix{};
    selection_.reset();
}

void GameSession::deal(int kindCount) { fillBoard(board_, dealKinds(kindCount, *random_)); }

GameSession::Tap GameSession::tap(BoardPos cell, MatchSink& sink) {
    Tap result;
    if (board_[cell] == kNoTuvo) return result;
    if (!selection_) {
        selection_ = cell;
        result.outcome = TapOutcome::Selected;
        return result;
    }
    // The selection is dropped before the outcome is known, so the later returns all leave nothing
    // selected.
    result.first = *selection_;
    result.second = cell;
    selection_.reset();
    if (result.first == cell) {
        result.outcome = TapOutcome::Released;
        return result;
    }
    // The path search only runs for a pair of one kind.
    if (board_[result.first] != board_[cell] || !findPath(board_, result.first, cell, &result.path)) {
        result.outcome = TapOutcome::Refused;
        return result;
    }
    // The path was found on the board with both tiles still on it. They are then removed before
    // the sink hears of it, and the slide comes last because it needs the two cells empty.
    result.outcome = TapOutcome::Matched;
    result.bestRaised = addPairScore();
    takePair(result.first, cell);
    sink.onTaken(result.first, cell);
    slideAfterMatch(result.first, cell, sink);
    return result;
}

// Equalling the best does not count as raising it. With a best of 60, going from 40 to 60 returns
// false, and the next pair, at 80, returns true.
bool GameSession::addPairScore() {
    score_ += kPointsPerPair;
    if (score_ <= bestScore_) return false;
    bestScore_ = score_;
    return true;
}

void GameSession::takePair(BoardPos first, BoardPos second) {
    board_[first] = kNoTuvo;
    board_[second] = kNoTuvo;
}

void GameSession::slideAfterMatch(BoardPos first, BoardPos second, SlideSink& sink) {
    rules::updateBoardByLevel(board_, level_, first, second, sink);
}

// Scans the whole matrix, ring included, since ring cells are empty and add nothing.
int GameSession::tilesLeft() const {
    int count = 0;
    for (TypeOfTuvo k : board_.cells)
        count += k != kNoTuvo;
    return count;
}

// The count comes first because hasMove() is false for an empty board, which would make step()
// spend a reshuffle on a cleared level.
bool GameSession::isAvailable() const { return tilesLeft() == 0 || hasMove(board_); }

// Cells and kinds are gathered in parallel and only the kinds are shuffled, so the occupied shape
// stays as it is. A move is not guaranteed afterwards; spendReshuffle() checks for one.
void GameSession::reshuffle() {
    std::vector<BoardPos> cells;
    std::vector<TypeOfTuvo> kinds;
    for (int x = kFirstCol; x <= kLastCol; ++x)
        for (int y = kFirstRow; y <= kLastRow; ++y)
            if (board_.at(x, y) != kNoTuvo) {
                cells.push_back(cellAt(x, y));
                kinds.push_back(board_.at(x, y));
            }
    boardShuffle(kinds, *random_);
    for (std::size_t j = 0; j < cells.size(); ++j)
        board_[cells[j]] = kinds[j];
    // The selected cell may hold another kind now.
    selection_.reset();
}

// The fraction is cut off after the sum: score 200, total 300 and 250.5 left give 249.
int GameSession::handedOnScore() const {
    return static_cast<int>(static_cast<float>(score_) + rules_.timeTotal - timeLeft_);
}

void GameSession::lose() {
    gameOver_ = true;
    level_ = 0;
}

GameSession::Step GameSession::step(float dt) {
    Step result;
    timeLeft_ = timeLeft_ - dt;
    result.timerPercent = timeLeft_ * 100 / rules_.timeTotal;

    // The last pair may have gone while the clock was still running: a board found cleared wins the
    // level even when this same step also takes the clock to zero.
    const bool cleared = !levelComplete_ && boardCreated_ && tilesLeft() == 0;
    // The percentage can fall below zero on a long frame, hence <= and not ==.
    if (!gameOver_ && result.timerPercent <= 0 && !cleared) {
        lose();
        result.lostByTime = true;
    }
    if (cleared && !gameOver_) {
        levelComplete_ = true;
        // With five levels, clearing level 3 moves on to 4, while clearing level 4 completes the
        // mode, leaving level_ unchanged and the bonus at 0. The bonus is reported here but not
        // added to score_.
        if (level_ < rules_.levelCount - 1) {
            result.won = LevelEnd::NextLevel;
            result.bonus = static_cast<int>(rules_.timeTotal - timeLeft_);
            level_ = level_ + 1;
        } else {
            result.won = LevelEnd::ModeComplete;
        }
    }
    // Once the count has dropped to -1 the loss has been reported, and this test keeps later
    // frames from reporting it again.
    if (!isAvailable() && reshufflesLeft_ >= 0) {
        // The flags are copied one by one so that the timer and win results already set above
        // survive.
        const Step stuck = spendReshuffle();
        result.reshuffled = stuck.reshuffled;
        result.lostStuck = stuck.lostStuck;
        result.reshufflesExhausted = stuck.reshufflesExhausted;
    }
    return result;
}

GameSession::Step GameSession::spendReshuffle() {
    Step result;
    // Charged before the test: a count of 1 becomes 0 and still shuffles, while 0 becomes -1 and
    // loses.
    reshufflesLeft_ = reshufflesLeft_ - 1;
    if (reshufflesLeft_ < 0) {
        lose();
        result.lostStuck = true;
        return result;
    }
    // The single charge covers all these tries, each continuing from the arrangement and generator
    // state the last one left.
    for (int tries = 0; tries < kMaxReshuffleTries; ++tries) {
        reshuffle();
        if (isAvailable()) {
            result.reshuffled = true;
            return result;
        }
    }
    lose();
    result.lostStuck = result.reshufflesExhausted = true;
    return result;
}

} // namespace logic
