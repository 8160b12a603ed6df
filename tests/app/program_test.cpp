// The vorrel program run as a child process: options, exit status, screenshots, closing mid-level.
#include "app/ChildProcess.h"

#include "data/DataGlobal.h"

#include <TestDriver.h>
#include <engine/Stage.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using apptest::ChildProcess;
using apptest::headlessEnv;

const std::string kProgram = VORREL_TEST_BINARY;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vorrel-app-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string str(const char* name = nullptr) const {
        return name ? (path / name).string() : path.string();
    }
};

struct RunResult {
    int status;
    std::string out, err;
};

RunResult run(const std::vector<std::string>& args, std::map<std::string, std::string> env = headlessEnv()) {
    ChildProcess child(kProgram, args, env);
    EXPECT_TRUE(child.started());
    const int status = child.finish();
    return {status, child.out(), child.err()};
}

size_t lineCount(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(Program, HelpVersionAndUsageErrors) {
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--analytics-log FILE"), std::string::npos);

    const RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("vorrel ") + VORREL_VERSION + "\n");

    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--bogus"},
                                                {"--size", "wide"},
                                                {"--mode"},
                                                {"--games", "0", "--headless"},
                                                {"--screenshot", "--verbose", "--headless"}}) {
        const RunResult r = run(bad);
        SCOPED_TRACE(bad.front());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("vorrel: ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(Program, WithoutADisplayItSaysSoAndSuggestsHeadless) {
    TempDir data;
    std::map<std::string, std::string> noDisplay = headlessEnv();
    // A display that is named but cannot be reached: SDL would fall back to drawing off screen.
    std::map<std::string, std::string> unreachable = headlessEnv();
    unreachable["SDL_VIDEODRIVER"] = "";
    unreachable["DISPLAY"] = ":12345";
    unreachable["XDG_RUNTIME_DIR"] = data.str();
    for (const auto& env : {noDisplay, unreachable}) {
        const RunResult r = run({"--data-dir", data.str(), "--no-ads"}, env);
        SCOPED_TRACE(env.at("DISPLAY"));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    }
}

TEST(Program, ADataFolderThatCannotBeMadeIsSaidOnceAndTheGamePlaysWithoutSaving) {
    TempDir temp;
    const std::string file = temp.str("taken");
    std::ofstream(file) << "keep me";
    // A file where the folder should be, and a folder that would have to be made inside a file.
    for (const std::string& dir : {file, file + "/vorrel"}) {
        SCOPED_TRACE(dir);
        const RunResult r = run({"--headless", "--frames", "30", "--no-ads", "--verbose", "--data-dir", dir});
        EXPECT_EQ(r.status, 0) << r.err;
        size_t named = 0, notices = 0;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);) {
            named += line.rfind("vorrel: ", 0) == 0 && line.find(dir) != std::string::npos &&
                     line.find("will not save settings or scores this time") != std::string::npos;
            notices +=
                line.find("notice: Scores and settings will not be saved this time") != std::string::npos;
        }
        EXPECT_EQ(named, 1u) << r.err;
        EXPECT_EQ(notices, 1u) << "the window says it too, as for a file that cannot be read\n" << r.err;
        std::ifstream in(file);
        std::string content;
        std::getline(in, content);
        EXPECT_EQ(content, "keep me");
    }
}

// Width and height from a PNG file's header.
std::pair<uint32_t, uint32_t> pngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be32 = [&](int o) {
        return uint32_t(h[o]) << 24 | uint32_t(h[o + 1]) << 16 | uint32_t(h[o + 2]) << 8 | h[o + 3];
    };
    return {be32(16), be32(20)};
}

TEST(Program, HeadlessScreenshotsAtEachFrameSize) {
    struct Case {
        const char* size;
        uint32_t w, h;
        const char* device;
    };
    const Case cases[] = {
        {"1024x768", 1024, 768, "Size Device: w: 1024.000000, h: 768.000000"},
        {"960x640", 960, 640, "Size Device: w: 960.000000, h: 640.000000"},
        {"1280x800", 1280, 800, "Size Device: w: 1280.000000, h: 800.000000"},
        {"1365x768", 1365, 768, "Size Device: w: 1365.000000, h: 768.000000"},
        {"2048x1024", 2048, 1024, "Size Device: w: 2048.000000, h: 1024.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TempDir temp;
        const std::string shot = temp.str("shot.png");
        const std::string dataDir = temp.str("not/yet/there");
        // 300 frames: the splash is over and the first screen's mode choice is up.
        const RunResult r = run({"--headless", "--no-ads", "--verbose", "--size", c.size, "--frames", "300",
                                 "--seed", "3", "--screenshot", shot, "--data-dir", dataDir});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(pngSize(shot), std::make_pair(c.w, c.h));
        EXPECT_NE(r.err.find(c.device), std::string::npos);
        // The folder is made on first use; leaving the first screen stored its best score there.
        EXPECT_TRUE(fs::exists(dataDir + "/settings.json"));
    }
}

// A minimal application for reading what the program stored.
class ReadStoreApp : public engine::Application {
public:
    bool launch() override {
        engine::Stage::get().runWithScene(engine::Scene::create());
        return true;
    }
};

TEST(Program, ClosingMidLevelKeepsTheBestScore) {
    TempDir data;
    ChildProcess child(
        kProgram,
        {"--headless", "--autoplay", "--no-ads", "--verbose", "--seed", "11", "--data-dir", data.str()},
        headlessEnv());
    ASSERT_TRUE(child.started());
    // The player logs each pair it takes with the score it brings; close once 200 points are reached.
    const std::regex take("autoplay: take .* score ([0-9]+)");
    int score = 0;
    while (score < 200) {
        std::optional<std::string> line = child.readLine(/*fromStderr=*/true);
        ASSERT_TRUE(line) << "the program ended before scoring 200";
        std::smatch m;
        if (std::regex_search(*line, m, take)) score = std::stoi(m[1]);
    }
    child.signal(SIGTERM); // what closing the window does: the engine's end request
    EXPECT_EQ(child.finish(), 0) << child.err();
    EXPECT_TRUE(child.out().empty()) << "no game ended, so no summary: " << child.out();

    ReadStoreApp app;
    driver::DriverOptions options;
    options.dataDir = data.str();
    options.keepDataDir = true;
    driver::Driver reader(app, options);
    ASSERT_TRUE(reader.started());
    EXPECT_GE(DataGlobal::getInstance()->getBestScore(), score);
    EXPECT_EQ(DataGlobal::getInstance()->getLevel(), 0); // the level was not won
}

// Runs a shell command line (the program is $VORREL); the status and stderr of the shell.
RunResult runShell(const std::string& line, const std::string& data) {
    auto env = headlessEnv();
    env["VORREL"] = kProgram;
    env["DATA"] = data;
    ChildProcess child("/bin/bash", {"-c", line}, env);
    EXPECT_TRUE(child.started());
    const int status = child.finish();
    return {status, child.out(), child.err()};
}

int storedBestScore(const TempDir& data) {
    ReadStoreApp app;
    driver::DriverOptions options;
    options.dataDir = data.str();
    options.keepDataDir = true;
    driver::Driver reader(app, options);
    EXPECT_TRUE(reader.started());
    return DataGlobal::getInstance()->getBestScore();
}

// Output nobody can take is one line and exit status 1, after the game has ended as it always does.
TEST(Program, OutputThatCannotBeWrittenFailsWithOneLine) {
    TempDir data;
    const std::string fifo = data.str("shot.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string line;
        const char* says;
    };
    const Case cases[] = {
        {"$VORREL --version >/dev/full", "cannot write to standard output: No space left on device"},
        {"$VORREL --headless --frames 3 --data-dir $DATA --screenshot /dev/full",
         "cannot write the screenshot /dev/full: cannot write the PNG: No space left on device"},
        // A FIFO nobody reads: refused at once instead of waiting for a reader for ever.
        {"timeout 60 $VORREL --headless --frames 3 --data-dir $DATA --screenshot " + fifo,
         "a FIFO that nobody is reading"},
        {"$VORREL --headless --autoplay --no-ads --seed 5 --data-dir $DATA >/dev/full",
         "cannot write to standard output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RunResult r = runShell(c.line, data.str());
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    }
}

// `--verbose 2>&1 | head`: the reader goes away; the game plays on to its end and stores its score.
TEST(Program, AReaderThatGoesAwayDoesNotEndTheGameBeforeItsLeaveSteps) {
    TempDir data;
    const RunResult r = runShell("$VORREL --headless --autoplay --no-ads --seed 5 --verbose --data-dir $DATA "
                                 "2>&1 | head -2 >/dev/null;"
                                 " exit ${PIPESTATUS[0]}",
                                 data.str());
    EXPECT_EQ(r.status, 1); // standard output took no summary; not 141, killed by SIGPIPE
    EXPECT_GT(storedBestScore(data), 0);
}

// A debug log nobody reads fills its pipe: the frames go on, and the lines dropped are counted.
TEST(Program, AFullStandardErrorNeverHoldsTheGame) {
    TempDir data;
    ChildProcess child(
        kProgram,
        {"--headless", "--autoplay", "--no-ads", "--seed", "5", "--verbose", "--data-dir", data.str()},
        headlessEnv());
    ASSERT_TRUE(child.started());
    // About 128 kB of log for a game against a pipe of 64 kB, not read until the game has ended.
    const std::optional<std::string> summary = child.readLineWithin(120);
    ASSERT_TRUE(summary) << "the game waits for standard error";
    EXPECT_NE(summary->find("\"result\""), std::string::npos) << *summary;
    EXPECT_EQ(child.finish(), 0);
    EXPECT_TRUE(std::regex_search(child.err(), std::regex("vorrel: [0-9]+ debug log lines dropped")))
        << child.err().substr(child.err().size() > 300 ? child.err().size() - 300 : 0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Faults of the machine or the command line, each said in one line of ours.
TEST(Program, MachineFaultsAreOneLineOfOurs) {
    TempDir data;
    struct Case {
        std::string line;
        std::map<std::string, std::string> env;
        int status;
        const char* says;
    };
    const Case cases[] = {
        // No X server answers at :99; SDL would only fall back to drawing off screen.
        {"$VORREL --frames 5 --data-dir $DATA",
         {{"DISPLAY", ":99"}, {"SDL_VIDEODRIVER", ""}},
         1,
         "vorrel: no display to open a window on (cannot open the X display \":99\"); run with --headless"},
        // A low descriptor limit is enough: fonts are read once, not held open at every size.
        {"ulimit -n 16; $VORREL --headless --frames 5 --data-dir $DATA", {}, 0, ""},
        // Too few file descriptors: not "damaged files".
        {"ulimit -n 5; $VORREL --headless --frames 5 --data-dir $DATA",
         {},
         1,
         "vorrel: too many open files: the limit of 5 (ulimit -n) leaves too few to open the game's files"},
        {"$VORREL --headless --size 100000x100000",
         {},
         2,
         "vorrel: bad value '100000x100000' for --size: a frame may have at most 16384 pixels a side and "
         "16777216 in all\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // With no descriptor left, the undefined-behaviour checker cannot read a live object's type (it
        // tests memory through a pipe) and reports it as invalid: starving is for the plain build.
        if (kSanitized && c.status != 0 && c.line.rfind("ulimit", 0) == 0) continue;
        auto env = headlessEnv();
        for (const auto& [k, v] : c.env)
            env[k] = v;
        env["VORREL"] = kProgram;
        env["DATA"] = data.str();
        ChildProcess child("/bin/bash", {"-c", c.line}, env);
        EXPECT_EQ(child.finish(), c.status) << child.err();
        EXPECT_NE(child.err().find(c.says), std::string::npos) << child.err();
        EXPECT_EQ(child.err().find("damaged"), std::string::npos) << child.err();
        EXPECT_EQ(child.err().find("runtime error"), std::string::npos) << child.err();
        EXPECT_EQ(child.err().find("XDG_RUNTIME_DIR"), std::string::npos) << child.err();
    }
}

} // namespace
