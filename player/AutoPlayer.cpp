// The built-in player's decisions: which popup is up, which button to press, which pair to take.
#include "AutoPlayer.h"

#include "board/PathSearch.h"
#include "screen/MainGameScreen.h"

#include <ads/AdsPlugin.h>
#include <engine/Log.h>
#include <engine/Stage.h>
#include <engine/Widgets.h>

#include <algorithm>

namespace player {

namespace {

engine::Stage& stage() { return engine::Stage::get(); }

bool shown(const engine::Node* n) { return ScreenSnapshot::shown(n); }

// The completion popup has no handle: it is the child of "PopupsLayer" that is neither Win nor Lose.
const engine::Node* completionPopup(const ScreenSnapshot& s) {
    const engine::Node* popups = s.root ? s.root->find("PopupsLayer") : nullptr;
    if (!popups) return nullptr;
    for (const engine::RefPtr<engine::Node>& c : popups->children()) {
        if (c.get() != s.winPopup && c.get() != s.losePopup && c->isVisible() && c->find("Board/Replay"))
            return c.get();
    }
    return nullptr;
}

} // namespace

std::string summaryJson(const GameSummary& s) {
    // The reason is our own plain text: no character in it needs escaping.
    const std::string reason = s.reason.empty() ? "" : ",\"reason\":\"" + s.reason + "\"";
    return engine::format(
        "{\"result\":\"%s\"%s,\"mode\":\"%s\",\"levels_cleared\":%d,\"score\":%d,\"best_score\":%d,"
        "\"reshuffles_left\":%d,\"frames\":%llu,\"game_seconds\":%.3f,\"drawn_frames\":%llu,"
        "\"slowest_frame_ms\":%.1f,\"mean_drawn_area\":%.3f}",
        s.result.c_str(), reason.c_str(), gameModeName(s.mode), s.levelsCleared, s.score, s.bestScore,
        s.reshufflesLeft, static_cast<unsigned long long>(s.frames), s.gameSeconds,
        static_cast<unsigned long long>(s.drawnFrames), s.slowestFrameMs, s.meanDrawnArea);
}

AutoPlayer::AutoPlayer(Options options) : options_(options) {
    if (options_.pace == Pace::Fast) {
        tapGap_ = 1.0 / 60.0; // one tap a frame (and every key of it in that frame)
        buttonGap_ = 6.0 / 60.0;
    } else {
        tapGap_ = 0.35;
        buttonGap_ = 1.0;
        keyGap_ = 0.06;
    }
    input_ = makePlayerInput(options_.input, keyGap_, inputError_);
}

AutoPlayer::~AutoPlayer() = default;

void AutoPlayer::wait(double seconds) { resumeAt_ = stage().gameTime() + seconds; }

void AutoPlayer::onFrame() {
    if (gamesEnded_ >= options_.games || !input_) return;
    // The frame before this one, now that it is over.
    if (gameRunning_) slowestFrame_ = std::max(slowestFrame_, stage().lastFrameSeconds());
    // Nobody plays a minimised window, nor taps through a fade. A controller's A holds its touch
    // down until the button is let go in a later frame.
    if (!stage().isAnimating() || stage().inTransition()) return;
    if (stage().touchActive() && !input_->busy()) return;
    // The slack keeps a wait of n frames from turning into n + 1 through rounding.
    if (stage().gameTime() + 1e-4 < resumeAt_) return;
    if (input_->busy()) {
        // Keys of the last decision still going out, one at a time.
        input_->sendNext();
        if (input_->busy()) wait(keyGap_);
        return;
    }
    MainGameScreen* screen = MainGameScreen::s_Instance;
    if (!screen || !screen->isRunning()) return; // the splash, or between screens
    act(*screen, screen->snapshot());
}

void AutoPlayer::startGame() {
    gameRunning_ = true;
    levelsCleared_ = 0;
    gameStartFrame_ = stage().frameCount();
    gameStartDrawn_ = stage().drawnFrameCount();
    gameStartDrawnArea_ = stage().drawnAreaSum();
    gameStartTime_ = stage().gameTime();
    slowestFrame_ = 0;
}

void AutoPlayer::endGame(const ScreenSnapshot& s, const char* result, std::string reason) {
    GameSummary summary;
    summary.result = result;
    summary.reason = std::move(reason);
    summary.mode = s.mode;
    summary.levelsCleared = levelsCleared_;
    summary.score = s.score;
    summary.bestScore = s.bestScore;
    summary.reshufflesLeft = std::max(0, s.reshufflesLeft);
    summary.frames = stage().frameCount() - gameStartFrame_;
    summary.gameSeconds = stage().gameTime() - gameStartTime_;
    summary.drawnFrames = stage().drawnFrameCount() - gameStartDrawn_;
    summary.slowestFrameMs = slowestFrame_ * 1000;
    if (summary.drawnFrames > 0)
        summary.meanDrawnArea = (stage().drawnAreaSum() - gameStartDrawnArea_) / double(summary.drawnFrames);
    std::fprintf(options_.out, "%s\n", summaryJson(summary).c_str());
    std::fflush(options_.out);
    gameRunning_ = false;
    ++gamesEnded_;
    if (gamesEnded_ >= options_.games) stage().end(); // the same end as quitting the game
}

// True once `what` has been up for a moment: a person reads a popup before pressing its button.
bool AutoPlayer::looked(const void* what) {
    if (what == lookingAt_) return true;
    lookingAt_ = what;
    wait(buttonGap_);
    return false;
}

void AutoPlayer::press(MainGameScreen& screen, const engine::Node* button) {
    lookingAt_ = nullptr;
    screenCounted_ = false;
    input_->pressButton(screen, button);
    wait(buttonGap_);
}

// One decision. Popups first, in the order a person would deal with them, then play.
void AutoPlayer::act(MainGameScreen& screen, const ScreenSnapshot& s) {
    ads::AdsPlugin& adsPlugin = ads::AdsPlugin::get();
    if (adsPlugin.isShowing()) {
        engine::Node* ad = adsPlugin.placeholder();
        if (!shown(ad) || !looked(ad)) return;
        lookingAt_ = nullptr;
        input_->closeAd(*ad);
        wait(buttonGap_);
        return;
    }
    if (shown(s.firstTimePopup)) {
        if (!looked(s.firstTimePopup)) return;
        startGame();
        press(screen, options_.mode == Extend ? s.extendFirstButton : s.classicFirstButton);
        return;
    }
    if (s.rateShown || shown(s.exitPopup) || shown(s.newGamePopup) || shown(s.highScorePopup)) {
        // Nothing the player meant to open: the back key closes it.
        input_->pressBack();
        wait(buttonGap_);
        return;
    }
    if (s.gameOver) {
        if (!shown(s.losePopup)) return;
        if (gameRunning_) endGame(s, "lost");
        if (gamesEnded_ >= options_.games || !looked(s.losePopup)) return;
        startGame();
        press(screen, s.replayLoseButton);
        return;
    }
    if (s.levelComplete && s.dealtTiles == 0) {
        // Nothing was dealt, so nothing was cleared: a broken game, never a completed one.
        failed_ = true;
        endGame(s, "failed", "the board was dealt without tiles");
        stage().end();
        return;
    }
    if (s.levelComplete) {
        if (!screenCounted_) {
            screenCounted_ = true;
            ++levelsCleared_;
        }
        if (shown(s.winPopup)) {
            if (looked(s.winPopup)) press(screen, s.nextWinButton);
            return;
        }
        const engine::Node* popup = completionPopup(s);
        if (!popup) return;
        if (gameRunning_) endGame(s, "completed");
        if (gamesEnded_ >= options_.games || !looked(popup)) return;
        // Every game is played in the mode asked for: Replay plays the same mode again, and the
        // popup's other button the other one.
        startGame();
        if (options_.mode == s.mode)
            press(screen, popup->find("Board/Replay"));
        else
            press(screen, popup->find(options_.mode == Extend ? "Board/Extend" : "Board/Classic"));
        return;
    }
    if (shown(s.pauseLayer)) {
        if (looked(s.pauseLayer)) press(screen, s.root->find("PauseLayer/Resume"));
        return;
    }
    if (s.readyShown || shown(s.readyLayer)) {
        if (!looked(s.readyLayer)) return;
        if (!gameRunning_) startGame(); // a game the player did not start itself
        press(screen, s.readyResumeButton);
        return;
    }
    lookingAt_ = nullptr;
    if (s.boardTouchEnabled && playMove(screen, s)) wait(tapGap_);
}

// The player thinks a level through once (and again whenever the board is not what it expected,
// as after a reshuffle), a slice of boards a frame so no frame waits for it, then follows its plan
// tap by tap. `thinking`: the plan is not ready yet.
const PlannedMove* AutoPlayer::nextPlannedMove(const ScreenSnapshot& s, bool& thinking) {
    thinking = false;
    if (!search_) {
        const bool onPlan = planStep_ < plan_.size() && plan_[planStep_].before == s.board;
        if (onPlan) return &plan_[planStep_];
        if (s.board == plannedFor_) return nullptr; // thought about already: nothing to plan
        plannedFor_ = s.board;
        search_ = std::make_unique<PlanSearch>(s.board, boardSlideFor(s.level), kPlanBudget);
        thinkingSeconds_ = 0;
    }
    const double began = stage().backend().seconds();
    const bool done = search_->advance(kBoardsPerFrame);
    thinkingSeconds_ += stage().backend().seconds() - began;
    if (!done) {
        thinking = true;
        return nullptr;
    }
    plan_ = search_->plan();
    planStep_ = 0;
    search_.reset();
    engine::log("autoplay: planned %zu pairs on level %i in %.1f ms", plan_.size(), s.level + 1,
                thinkingSeconds_ * 1000);
    return nextPlannedMove(s, thinking);
}

bool AutoPlayer::playMove(MainGameScreen& screen, const ScreenSnapshot& s) {
    if (s.tiles.empty()) return false;
    bool thinking = false;
    const PlannedMove* planned = nextPlannedMove(s, thinking);
    if (thinking) return false; // no tap this frame
    if (s.selected) {
        const BoardPos a = *s.selected;
        const bool asPlanned = planned && planned->move.a == a;
        std::optional<BoardPos> partner;
        if (asPlanned)
            partner = planned->move.b;
        else if (std::optional<Move> m = choosePartner(s.board, a, boardSlideFor(s.level)))
            partner = m->b;
        if (partner) {
            const BoardPos b = *partner;
            // The game's own judgement decides; the plan only proposes.
            if (s.board[a] == s.board[b] && logic::findPath(s.board, a, b, nullptr)) {
                engine::log("autoplay: take %d,%d and %d,%d, score %i", a.col(), a.row(), b.col(), b.row(),
                            s.score + 20);
                input_->tapCell(screen, b);
                if (asPlanned) ++planStep_;
                misses_ = 0;
                return true;
            }
        }
        input_->tapCell(screen, a); // a tile with no partner: let go of it
        // Never tap the same tiles back and forth for ever: look away for a while instead.
        if (++misses_ >= 3) {
            misses_ = 0;
            wait(1.0);
        }
        return true;
    }
    BoardPos first;
    if (planned) {
        first = planned->move.a;
    } else if (std::optional<Move> m = chooseMove(s.board, boardSlideFor(s.level))) {
        first = m->a;
    } else {
        return false; // stuck: the game reshuffles on its next step
    }
    input_->tapCell(screen, first);
    return true;
}

} // namespace player
