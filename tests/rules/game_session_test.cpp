// The game's decisions without a screen: what a level starts with, taps and matches, the clock, the
// end of a level with its bonus, the stuck board and its reshuffles, and the bound on them.
#include "../board/BoardPicture.h"
#include "rules/GameSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Outcome = GameSession::TapOutcome;

// Records what a match reports, in order: "taken (a)(b)", then "slide (from)->(to)" per tile.
struct Recorder : MatchSink {
    std::vector<std::string> seen;
    static std::string cell(BoardPos p) {
        return "(" + std::to_string(p.col()) + "," + std::to_string(p.row()) + ")";
    }
    void onTaken(BoardPos a, BoardPos b) override { seen.push_back("taken " + cell(a) + cell(b)); }
    void onSlide(BoardPos from, BoardPos to) override {
        seen.push_back("slide " + cell(from) + "->" + cell(to));
    }
};

// A pair joined by a straight line on row 2 with C above and B below its left end, and a pair of
// D that cannot be joined: one D is walled in.
constexpr PictureRows kPairAndBlocked = {"................", //
                                         "................", //
                                         "................", //
                                         "................", //
                                         "........###.....", //
                                         "........#D#.....", //
                                         ".C......###.....", //
                                         ".a...b..........", //
                                         ".B..D...........", //
                                         "................"};

struct Session : ::testing::Test {
    Rand48 random{7};
    GameSession session{random};
    Recorder sink;

    void play(GameMode mode, int level, const PictureRows& rows, int score = 0, int best = 0) {
        session.begin({mode, level, 5, score, best});
        session.board() = parsePicture(rows).m;
        session.markBoardCreated();
    }
};

TEST_F(Session, ALevelStartsFromWhatWasCarriedOver) {
    struct Case {
        GameMode mode;
        int storedLevel, storedReshuffles;
        int level, reshuffles;
        float seconds;
        int levelCount;
    };
    const Case cases[] = {
        {Classic, 0, 3, 0, 10, 600, 7}, // the first level brings the mode's full reshuffles
        {Classic, 4, 3, 4, 3, 600, 7},  // later levels keep what is left
        {Extend, 12, 2, 12, 2, 630, 13},
        {Classic, 7, 3, 0, 10, 600, 7}, // past Classic's last level (Extend's run): its first level
        {Extend, -1, 3, 0, 18, 630, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " level " + std::to_string(c.storedLevel));
        session.begin({c.mode, c.storedLevel, c.storedReshuffles, 140, 900});
        EXPECT_EQ(session.level(), c.level);
        EXPECT_EQ(session.reshufflesLeft(), c.reshuffles);
        EXPECT_EQ(session.timeLeft(), c.seconds);
        EXPECT_EQ(session.timeTotal(), c.seconds);
        EXPECT_EQ(session.levelCount(), c.levelCount);
        EXPECT_EQ(session.score(), 140);
        EXPECT_EQ(session.bestScore(), 900);
        EXPECT_FALSE(session.isGameOver() || session.isLevelComplete() || session.isBoardCreated());
    }
}

TEST_F(Session, TapsSelectLetGoRefuseAndMatch) {
    play(Classic, 0, kPairAndBlocked, 100, 110);
    const Picture p = parsePicture(kPairAndBlocked);
    const BoardMatrix before = session.board();

    EXPECT_EQ(session.tap(cellAt(3, 5), sink).outcome, Outcome::Ignored) << "an empty cell";
    EXPECT_EQ(session.tap(p.a, sink).outcome, Outcome::Selected);
    EXPECT_EQ(session.selection(), p.a);
    EXPECT_EQ(session.tap(p.a, sink).outcome, Outcome::Released);
    EXPECT_FALSE(session.selection());

    // Another kind, and the same kind with no way between: refused.
    session.tap(p.a, sink);
    EXPECT_EQ(session.tap(cellAt(1, 1), sink).outcome, Outcome::Refused);
    EXPECT_FALSE(session.selection()) << "a refused pair clears the selection";
    session.tap(cellAt(4, 1), sink);
    EXPECT_EQ(session.tap(cellAt(9, 4), sink).outcome, Outcome::Refused);
    EXPECT_EQ(session.board(), before);
    EXPECT_EQ(session.score(), 100);
    EXPECT_TRUE(sink.seen.empty());

    session.tap(p.a, sink);
    const GameSession::Tap match = session.tap(p.b, sink);
    ASSERT_EQ(match.outcome, Outcome::Matched);
    EXPECT_EQ(describe(match.path), "(1,2)(5,2)");
    EXPECT_EQ(session.score(), 120);
    EXPECT_EQ(session.bestScore(), 120);
    EXPECT_TRUE(match.bestRaised);
    EXPECT_EQ(session.board()[p.a], kNoTuvo);
    EXPECT_EQ(session.board()[p.b], kNoTuvo);
    EXPECT_EQ(sink.seen, std::vector<std::string>{"taken (1,2)(5,2)"}) << "the first level slides nothing";
}

TEST_F(Session, AMatchScoresTwentyAndRaisesTheBestOnlyPastIt) {
    for (auto [score, best, raised] : {std::tuple{0, 0, true}, {100, 120, false}, {100, 119, true}}) {
        SCOPED_TRACE(std::to_string(score) + " best " + std::to_string(best));
        play(Classic, 0, kPairAndBlocked, score, best);
        const Picture p = parsePicture(kPairAndBlocked);
        session.tap(p.a, sink);
        EXPECT_EQ(session.tap(p.b, sink).bestRaised, raised);
        EXPECT_EQ(session.score(), score + 20);
        EXPECT_EQ(session.bestScore(), std::max(best, score + 20));
    }
}

// On the second level tiles fall: the pair is taken off first, then C falls into the freed cells.
TEST_F(Session, AMatchReportsThePairTakenThenTheLevelsSlide) {
    play(Classic, 1, kPairAndBlocked);
    const Picture p = parsePicture(kPairAndBlocked);
    session.tap(p.a, sink);
    ASSERT_EQ(session.tap(p.b, sink).outcome, Outcome::Matched);
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"taken (1,2)(5,2)", "slide (1,3)->(1,2)"}));
    EXPECT_EQ(session.board().at(1, 2), toTuvoType(3));
}

TEST_F(Session, TheClockRunsAndRunningOutLosesTheGame) {
    play(Classic, 3, kPairAndBlocked);
    session.setTimeLeft(1.0f);
    GameSession::Step step = session.step(0.25f);
    EXPECT_EQ(session.timeLeft(), 0.75f);
    EXPECT_EQ(step.timerPercent, 0.75f * 100 / 600);
    EXPECT_FALSE(step.lostByTime || session.isGameOver());

    step = session.step(0.75f);
    EXPECT_TRUE(step.lostByTime);
    EXPECT_TRUE(session.isGameOver());
    EXPECT_EQ(session.level(), 0) << "a lost game starts again from the first level";
    EXPECT_EQ(step.won, GameSession::LevelEnd::None);
}

// Winning adds the whole seconds used: from 600 s with 400.25 s left, 199.
TEST_F(Session, AClearedBoardWinsWithTheSecondsUsedAsBonus) {
    constexpr PictureRows empty = {
        "................", "................", "................", "................", "................",
        "................", "................", "................", "................", "................"};
    play(Classic, 2, empty, 300);
    session.setTimeLeft(400.5f);
    GameSession::Step step = session.step(0.25f);
    EXPECT_EQ(step.won, GameSession::LevelEnd::NextLevel);
    EXPECT_EQ(step.bonus, 199);
    EXPECT_EQ(session.handedOnScore(), 300 + 199);
    EXPECT_EQ(session.level(), 3);
    EXPECT_TRUE(session.isLevelComplete());
    EXPECT_EQ(session.step(0.25f).won, GameSession::LevelEnd::None) << "a level is won once";

    // The last level completes the mode; a board cleared as the clock runs out still wins.
    play(Classic, 6, empty);
    session.setTimeLeft(0.01f);
    step = session.step(0.5f);
    EXPECT_EQ(step.won, GameSession::LevelEnd::ModeComplete);
    EXPECT_FALSE(step.lostByTime);
    EXPECT_EQ(session.level(), 6);
}

TEST_F(Session, AStuckBoardSpendsAReshuffleUntilNoneIsLeft) {
    play(Classic, 2, kCrosswiseBlock);
    session.setReshufflesLeft(1);
    ASSERT_FALSE(session.isAvailable());
    // Each reshuffle draws three times (four tiles); the generator's next draw shows how many ran.
    Rand48 model(7);
    GameSession::Step step = session.step(0.1f);
    EXPECT_TRUE(step.reshuffled);
    EXPECT_FALSE(step.lostStuck);
    EXPECT_EQ(session.reshufflesLeft(), 0);
    EXPECT_TRUE(session.isAvailable());
    std::vector<TypeOfTuvo> kinds;
    for (TypeOfTuvo k : session.board().cells)
        if (k != kNoTuvo) kinds.push_back(k);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<TypeOfTuvo>{toTuvoType(1), toTuvoType(1), toTuvoType(2), toTuvoType(2)}))
        << "the same tiles, reshuffled";
    int draws = 0;
    for (const long next = Rand48(random).next(); model.next() != next;)
        ASSERT_LT(++draws, 1000);
    EXPECT_EQ(draws % 3, 0);
    EXPECT_GT(draws, 0);
    EXPECT_EQ(session.step(0.1f).reshuffled, false) << "a board with a move is left alone";

    session.board() = parsePicture(kCrosswiseBlock).m;
    step = session.step(0.1f);
    EXPECT_TRUE(step.lostStuck);
    EXPECT_FALSE(step.reshufflesExhausted);
    EXPECT_TRUE(session.isGameOver());
    EXPECT_EQ(session.reshufflesLeft(), -1);
    EXPECT_EQ(session.level(), 0);
    EXPECT_EQ(session.board(), parsePicture(kCrosswiseBlock).m) << "no reshuffle without one left";
}

// Two tiles of different kinds: no reshuffle can free them. The game is lost after the bound.
TEST_F(Session, ABoardNoReshuffleFreesIsLostInsteadOfReshuffledForever) {
    constexpr PictureRows lonely = {
        "................", "................", "................", "................", "................",
        "..A.....B.......", "................", "................", "................", "................"};
    play(Extend, 4, lonely);
    const GameSession::Step step = session.step(0.1f);
    EXPECT_TRUE(step.lostStuck);
    EXPECT_TRUE(step.reshufflesExhausted);
    EXPECT_TRUE(session.isGameOver());
    EXPECT_EQ(session.reshufflesLeft(), 4) << "one reshuffle spent";
}

} // namespace
