// Whole games played by the built-in player, headless with fixed seeds, through the built program.
#include "app/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Summary {
    std::string result, mode;
    int levelsCleared = -1, score = -1, bestScore = -1, reshufflesLeft = -1;
    long long frames = -1;
    double gameSeconds = -1;
    long long drawnFrames = -1;
    double slowestFrameMs = -1;
    double meanDrawnArea = -1;
};

// The summary line has a fixed member order; a regular expression reads it without a JSON library.
std::optional<Summary> parseSummary(const std::string& line) {
    static const std::regex re(
        R"re(^\{"result":"(completed|lost)","mode":"(Classic|Extend)","levels_cleared":(\d+),"score":(\d+),)re"
        R"re("best_score":(\d+),"reshuffles_left":(\d+),"frames":(\d+),"game_seconds":([0-9.]+),)re"
        R"re("drawn_frames":(\d+),"slowest_frame_ms":([0-9.]+),"mean_drawn_area":([0-9.]+)\}$)re");
    std::smatch m;
    if (!std::regex_match(line, m, re)) return std::nullopt;
    Summary s;
    s.result = m[1];
    s.mode = m[2];
    s.levelsCleared = std::stoi(m[3]);
    s.score = std::stoi(m[4]);
    s.bestScore = std::stoi(m[5]);
    s.reshufflesLeft = std::stoi(m[6]);
    s.frames = std::stoll(m[7]);
    s.gameSeconds = std::stod(m[8]);
    s.drawnFrames = std::stoll(m[9]);
    s.slowestFrameMs = std::stod(m[10]);
    s.meanDrawnArea = std::stod(m[11]);
    return s;
}

Summary playOneGame(const std::string& mode, const std::string& seed) {
    std::string pattern = (fs::temp_directory_path() / "vorrel-autoplay-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    apptest::ChildProcess child(VORREL_TEST_BINARY,
                                {"--headless", "--autoplay", "--no-ads", "--mode", mode, "--seed", seed,
                                 "--data-dir", pattern, "--analytics-log", pattern + "/events.jsonl"},
                                apptest::headlessEnv());
    EXPECT_EQ(child.finish(), 0) << child.err();
    std::error_code ec;
    fs::remove_all(pattern, ec);
    const std::string out = child.out();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    std::optional<Summary> s = parseSummary(out.substr(0, out.find('\n')));
    EXPECT_TRUE(s) << out;
    return s.value_or(Summary{});
}

void expectConsistent(const Summary& s) {
    EXPECT_GE(s.bestScore, s.score);
    // 56 pairs of 20 points on every cleared level, and the seconds used as a bonus on top.
    EXPECT_GE(s.score, 20 * 56 * s.levelsCleared);
    EXPECT_GT(s.frames, 0);
    // Some frames show something new, never more than were run.
    EXPECT_GT(s.drawnFrames, 0);
    EXPECT_LE(s.drawnFrames, s.frames);
    EXPECT_GT(s.slowestFrameMs, 0);
    EXPECT_GT(s.meanDrawnArea, 0);
    // Headless frames advance by the animation interval.
    EXPECT_NEAR(s.gameSeconds, s.frames / 60.0, 0.01 * s.frames / 60.0 + 0.01);
}

TEST(Autoplay, PlaysAWholeClassicGame) {
    const Summary s = playOneGame("classic", "1");
    EXPECT_EQ(s.mode, "Classic");
    EXPECT_EQ(s.result, "completed");
    EXPECT_EQ(s.levelsCleared, 7);
    expectConsistent(s);
}

TEST(Autoplay, PlaysAWholeExtendGame) {
    const Summary s = playOneGame("extend", "2");
    EXPECT_EQ(s.mode, "Extend");
    EXPECT_EQ(s.result, "completed");
    EXPECT_EQ(s.levelsCleared, 13);
    expectConsistent(s);
}

// --mode steers every game: after a completed Classic game the popup's Replay plays Classic again
// (not the Extend it also offers), and a lost game is replayed in Classic too. With ads on.
TEST(Autoplay, PlaysEveryGameInTheModeAskedFor) {
    std::string pattern = (fs::temp_directory_path() / "vorrel-autoplay-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string events = pattern + "/events.jsonl";
    apptest::ChildProcess child(VORREL_TEST_BINARY,
                                {"--headless", "--autoplay", "--seed", "1", "--games", "3", "--mode",
                                 "classic", "--data-dir", pattern, "--analytics-log", events},
                                apptest::headlessEnv());
    EXPECT_EQ(child.finish(), 0) << child.err();
    std::istringstream out(child.out());
    std::vector<Summary> games;
    for (std::string line; std::getline(out, line);) {
        std::optional<Summary> s = parseSummary(line);
        ASSERT_TRUE(s) << line;
        games.push_back(*s);
    }
    ASSERT_EQ(games.size(), 3u) << child.out();
    EXPECT_EQ(games[0].result, "completed");
    for (const Summary& game : games)
        EXPECT_EQ(game.mode, "Classic") << child.out();
    EXPECT_EQ(games[1].result, "lost");

    std::ifstream in(events);
    std::vector<std::string> names;
    const std::regex name(R"re("event_name":"([^"]+)")re");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, name)) names.push_back(m[1]);
    }
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    const auto end = static_cast<std::ptrdiff_t>(names.size());
    EXPECT_LT(at("Touch_Classic_First"), at("Touch_ReplayLose"));
    EXPECT_LT(at("Touch_ReplayLose"), end);
    EXPECT_EQ(at("Touch_New_Extend"), end);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Touch_ReplayLose"), 2);
    // Ads were on: interstitials were asked for and loaded.
    EXPECT_LT(at("ShowInterstitial"), end);
    EXPECT_LT(at("ReceiveAd_interstitial"), end);
    std::error_code ec;
    fs::remove_all(pattern, ec);
}

// Keyboard play is complete: the player that uses the keys alone makes the same moves as the one
// with the mouse (ads on, so it also closes them by key).
struct InputRun {
    Summary game;
    std::string inputLog; // the program's count of touches by where they came from
};

InputRun playWith(const std::string& mode, const std::string& seed, const std::string& input,
                  const std::string& size = {}) {
    std::string pattern = (fs::temp_directory_path() / "vorrel-autoplay-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    std::vector<std::string> args = {
        "--headless", "--autoplay", "--autoplay-input", input,        "--mode", mode,
        "--seed",     seed,         "--verbose",        "--data-dir", pattern};
    if (!size.empty()) args.insert(args.end(), {"--size", size});
    apptest::ChildProcess child(VORREL_TEST_BINARY, args, apptest::headlessEnv());
    EXPECT_EQ(child.finish(), 0) << child.err();
    std::error_code ec;
    fs::remove_all(pattern, ec);
    InputRun run;
    const std::string out = child.out();
    run.game = parseSummary(out.substr(0, out.find('\n'))).value_or(Summary{});
    const std::string err = child.err();
    const size_t at = err.find("input: ");
    if (at != std::string::npos) run.inputLog = err.substr(at, err.find('\n', at) - at);
    return run;
}

// The keys and the controller make the mouse's moves: the same end, levels and reshuffles. The
// controller's presses and releases take a frame each, so its levels take longer; what differs in
// the score is only the bonus, the seconds a level took, which the longer game bounds.
void expectSameMovesByKeysAndController(const std::string& mode, const std::string& seed) {
    const InputRun mouse = playWith(mode, seed, "mouse");
    EXPECT_EQ(mouse.game.result, "completed");
    EXPECT_NE(mouse.inputLog.find(", 0 from keys"), std::string::npos) << mouse.inputLog;
    for (const char* input : {"keyboard", "controller"}) {
        SCOPED_TRACE(input);
        const InputRun keys = playWith(mode, seed, input);
        EXPECT_EQ(keys.game.result, mouse.game.result);
        EXPECT_EQ(keys.game.mode, mouse.game.mode);
        EXPECT_EQ(keys.game.levelsCleared, mouse.game.levelsCleared);
        EXPECT_EQ(keys.game.reshufflesLeft, mouse.game.reshufflesLeft);
        if (std::string(input) == "keyboard")
            EXPECT_EQ(keys.game.score, mouse.game.score) << "all of a move's keys go in one frame";
        else
            EXPECT_LE(std::abs(keys.game.score - mouse.game.score),
                      std::abs(keys.game.gameSeconds - mouse.game.gameSeconds) + 1);
        // Not one tap by the keyboard or controller player: every touch is a key's.
        EXPECT_NE(keys.inputLog.find("input: 0 touches from the pointer, "), std::string::npos)
            << keys.inputLog;
        EXPECT_EQ(keys.inputLog.find(", 0 from keys"), std::string::npos) << keys.inputLog;
        // The controller's keys came through the controller's buttons; the keyboard's did not.
        const bool byController = keys.inputLog.find("(0 from a controller's buttons)") == std::string::npos;
        EXPECT_EQ(byController, std::string(input) == "controller") << keys.inputLog;
    }
}

// The board turned a quarter on screen is the same game: the player taps the cells where they are
// drawn and, by keys, presses the arrows that point the way on screen; the moves and the frames
// they come at are the wide game's.
TEST(Autoplay, AnUprightFramePlaysTheWideGame) {
    for (const char* input : {"mouse", "keyboard"}) {
        SCOPED_TRACE(input);
        const InputRun wide = playWith("classic", "1", input);
        const InputRun upright = playWith("classic", "1", input, "600x1000");
        EXPECT_EQ(upright.game.result, wide.game.result);
        EXPECT_EQ(upright.game.levelsCleared, wide.game.levelsCleared);
        EXPECT_EQ(upright.game.reshufflesLeft, wide.game.reshufflesLeft);
        EXPECT_EQ(upright.game.score, wide.game.score);
        EXPECT_EQ(upright.game.frames, wide.game.frames);
    }
}

TEST(Autoplay, KeysAndControllerMakeTheSameMovesAsTheMouseInClassic) {
    expectSameMovesByKeysAndController("classic", "1");
}

TEST(Autoplay, KeysAndControllerMakeTheSameMovesAsTheMouseInExtend) {
    expectSameMovesByKeysAndController("extend", "2");
}

} // namespace
