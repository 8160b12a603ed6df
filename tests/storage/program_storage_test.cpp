// The vorrel program and its data folder: one program per folder, records stored the moment they
// are made, the end signals, and settings files that are odd, damaged or must not be read.
#include "StorageFixture.h"
#include "app/ChildProcess.h"

#include "data/DataGlobal.h"

#include <engine/Settings.h>

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>

using namespace storagetest;
using apptest::ChildProcess;
using apptest::headlessEnv;

namespace {

const std::string kProgram = VORREL_TEST_BINARY;

// No frame is looked at here: SDL's software renderer serves, without starting a GL driver in
// every child program.
std::map<std::string, std::string> programEnv() {
    std::map<std::string, std::string> env = headlessEnv();
    env["SDL_VIDEODRIVER"] = "dummy";
    return env;
}

struct RunResult {
    int status;
    std::string out, err;
};

// Waits for the program to end by itself, so the arguments must limit the run, as --frames does;
// for a game that plays on, use ChildProcess directly and send it a signal.
RunResult run(const std::vector<std::string>& args) {
    ChildProcess child(kProgram, args, programEnv());
    EXPECT_TRUE(child.started());
    const int status = child.finish();
    return {status, child.out(), child.err()};
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

// Opens the file with a Settings object of its own, so the result is what is on disk and not what
// a running game holds in memory. A missing key gives 0, the same as a stored 0.
int stored(const std::string& dir, const char* key) {
    DataGlobal* data = DataGlobal::getInstance();
    engine::Settings settings(dir + "/settings.json");
    return std::atoi(data->decoded(settings.getString(data->encoded(key), data->encoded("0"))).c_str());
}

std::string encodedEntry(const char* key, const char* value) {
    DataGlobal* data = DataGlobal::getInstance();
    return "\"" + data->encoded(key) + "\": \"" + data->encoded(value) + "\"";
}

// Starts the built-in player and reads its log until the score reaches `points`; returns that score.
int playUntil(ChildProcess& child, int points) {
    const std::regex take("autoplay: take .* score ([0-9]+)");
    // The score starts from 0 in each call, so a second call on the same child needs a fresh take
    // line, even for points already passed. The result can be above `points`: with 200 asked for
    // and scores of 190 and then 210, it is 210.
    int score = 0;
    while (score < points) {
        std::optional<std::string> line = child.readLine(/*fromStderr=*/true);
        // Output that ends early gives -1, which fails the callers' assertions instead of looping
        // for good.
        if (!line) return -1;
        std::smatch m;
        if (std::regex_search(*line, m, take)) score = std::stoi(m[1]);
    }
    return score;
}

// There is no --frames here, so the game plays until the test sends it a signal.
std::vector<std::string> autoplayArgs(const TempDir& d) {
    // A small frame: the software renderer draws every frame, slowly under the sanitizers.
    return {"--headless", "--autoplay", "--no-ads", "--verbose",  "--seed",
            "11",         "--size",     "320x240",  "--data-dir", d.path.string()};
}

TEST(DataFolder, ASecondProgramOnTheSameFolderSaysSoAndExits1) {
    TempDir d;
    ChildProcess first(kProgram, autoplayArgs(d), programEnv());
    // A score shows that the first game is up and holds the folder. Without this wait the second
    // program could get there first and be the one that runs.
    ASSERT_GT(playUntil(first, 20), 0);
    const RunResult second = run({"--headless", "--frames", "5", "--data-dir", d.path.string()});
    EXPECT_EQ(second.status, 1);
    // One newline means that the refusal is a single line, with nothing else on stderr.
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    EXPECT_NE(second.err.find("already using the data folder " + d.path.string()), std::string::npos)
        << second.err;
    first.signal(SIGTERM);
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(run({"--headless", "--frames", "5", "--data-dir", d.path.string()}).status, 0)
        << "let go at the end";

    // A holder killed outright holds nothing: the kernel lets go.
    ChildProcess killed(kProgram, autoplayArgs(d), programEnv());
    ASSERT_GT(playUntil(killed, 20), 0);
    // The exit status is of no interest after a kill, but finish() still has to be called: it
    // waits until the process is gone, and only then is its hold on the folder certain to have
    // ended.
    killed.signal(SIGKILL);
    killed.finish();
    EXPECT_EQ(run({"--headless", "--frames", "5", "--data-dir", d.path.string()}).status, 0);
}

TEST(DataFolder, ANewBestScoreIsOnDiskBeforeTheScreenIsLeft) {
    TempDir d;
    ChildProcess child(kProgram, autoplayArgs(d), programEnv());
    const int score = playUntil(child, 200);
    ASSERT_GE(score, 200);
    // A later pair has been taken, so the record is handed to the writer thread; the second write
    // said after that began after the line, so it holds the record.
    ASSERT_GT(playUntil(child, score + 1), score);
    int writes = 0;
    // The count is tested before the read, so the loop stops at the second line and does not block
    // waiting for a third. It also ends when the output does, which the assertion below catches.
    for (std::optional<std::string> line; writes < 2 && (line = child.readLine(/*fromStderr=*/true));)
        writes += line->rfind("store: wrote " + d.file("settings.json"), 0) == 0;
    ASSERT_EQ(writes, 2);
    child.signal(SIGKILL); // no leave hook runs
    child.finish();
    // At least, not exactly: the game plays on while the lines are read, so the file may already
    // hold a higher score.
    EXPECT_GE(stored(d.path.string(), "BestScores"), score);
}

TEST(DataFolder, HangUpAndQuitSignalsEndTheGameAsQuitDoes) {
    for (const int sig : {SIGHUP, SIGQUIT, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir d;
        // Level 4 is stored beforehand to give the leave hook something to change: it must be 0
        // afterwards, and a game that simply died would leave the 4.
        d.write("settings.json", "{" + encodedEntry("Level", "4") + "}");
        ChildProcess child(kProgram, autoplayArgs(d), programEnv());
        const int score = playUntil(child, 100);
        ASSERT_GE(score, 100);
        child.signal(sig);
        // A process ended by the signal itself would not give status 0, so this shows that the
        // game caught it and left in the normal way.
        EXPECT_EQ(child.finish(), 0) << child.err();
        EXPECT_GE(stored(d.path.string(), "BestScores"), score);
        EXPECT_EQ(stored(d.path.string(), "Level"), 0) << "the leave hook ran: the level was not won";
    }
}

TEST(DataFolder, AValueOfTheWrongKindCostsOnlyItself) {
    TempDir d;
    d.write("settings.json", "{" + encodedEntry("BestScores", "1234") + ", \"Sound\": 0}");
    const RunResult r = run({"--headless", "--frames", "30", "--no-ads", "--data-dir", d.path.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(linesWith(r.err, "\"Sound\"").size(), 1u) << r.err;
    // Nobody plays in this run, so the best score must come back exactly as written, although its
    // neighbour in the file was unusable.
    EXPECT_EQ(stored(d.path.string(), "BestScores"), 1234);
}

TEST(DataFolder, TwoDamagedFilesLeaveTwoCopies) {
    TempDir d;
    // The first text is a string that is never closed, the second is not JSON at all. Each start
    // must keep its own copy and still run normally.
    const std::string first = "{\"" + std::string(40, '0'), second = "not json";
    for (const std::string& text : {first, second}) {
        d.write("settings.json", text);
        const RunResult r = run({"--headless", "--frames", "5", "--no-ads", "--data-dir", d.path.string()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(linesWith(r.err, "damaged").size(), 1u) << r.err;
    }
    const std::vector<std::string> copies = d.namesStartingWith("settings.json.damaged-");
    ASSERT_EQ(copies.size(), 2u);
    // The names come back sorted, so this also needs the name of a later copy to sort after that
    // of an earlier one.
    EXPECT_EQ(readBytes(d.file(copies[0])), first);
    EXPECT_EQ(readBytes(d.file(copies[1])), second);
}

TEST(DataFolder, ASettingsFileThatMustNotBeReadDoesNotHangAndIsSaidOnceInTheWindowToo) {
    // Both would hang a plain read: opening a FIFO for reading waits for a writer, and /dev/zero
    // never comes to an end.
    for (const char* kind : {"FIFO", "link to /dev/zero"}) {
        SCOPED_TRACE(kind);
        TempDir d;
        const std::string file = d.file("settings.json");
        if (std::string(kind) == "FIFO")
            ::mkfifo(file.c_str(), 0644);
        else
            fs::create_symlink("/dev/zero", file);
        const RunResult r =
            run({"--headless", "--frames", "30", "--no-ads", "--verbose", "--data-dir", d.path.string()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(linesWith(r.err, "settings file " + file).size(), 1u) << r.err;
        EXPECT_EQ(linesWith(r.err, "notice: Scores and settings will not be saved this time").size(), 1u)
            << r.err;
        // symlink_status does not follow the link, so this looks at the entry itself: the program
        // must not have put a regular file in its place.
        EXPECT_EQ(fs::symlink_status(file).type(),
                  std::string(kind) == "FIFO" ? fs::file_type::fifo : fs::file_type::symlink);
        // Only the entry made above is left, with no damaged copy and no temporary beside it.
        EXPECT_EQ(d.namesStartingWith("settings.json").size(), 1u);
    }
}

} // namespace

namespace {

TEST(DataFolder, AWriteThatFailsMidGameIsSaidOnceAndTheGameGoesOn) {
    const std::string limit = "/usr/bin/prlimit";
    if (!fs::exists(limit)) GTEST_SKIP() << "no " << limit;
    TempDir d;
    // Files may not grow past 50 bytes: every store of the settings fails, the analytics log too.
    ChildProcess child(limit,
                       {"--fsize=50", kProgram, "--headless", "--autoplay", "--no-ads", "--verbose",
                        "--frames", "900", "--seed", "5", "--size", "320x240", "--data-dir", d.path.string()},
                       programEnv());
    // prlimit runs the game in its own place, so this is the game's status. Writing past the size
    // limit raises SIGXFSZ, which ends a process by default; 0 shows that the game outlives it.
    EXPECT_EQ(child.finish(), 0) << "not ended by the limit";
    // Stores go on failing for the rest of the run, yet the failure is reported once on stderr and
    // once as a notice.
    EXPECT_EQ(linesWith(child.err(), "vorrel: cannot save " + d.file("settings.json")).size(), 1u)
        << child.err();
    EXPECT_EQ(linesWith(child.err(), "notice: Scores and settings are not being saved").size(), 1u);
    EXPECT_FALSE(linesWith(child.err(), "autoplay: take").empty()) << "the game went on";
}

} // namespace

namespace {

TEST(DataFolder, AnAnalyticsLogThatIsAFifoIsSaidOnceAndTheGamePlaysWithoutIt) {
    TempDir d;
    const std::string log = d.file("analytics.jsonl");
    ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
    // The second start meets the same FIFO, so the first must have left it in place, and it must
    // report it again for its own run.
    for (int run_ = 0; run_ < 2; ++run_) { // the folder is free again for the next start
        const RunResult r = run({"--headless", "--frames", "30", "--no-ads", "--data-dir", d.path.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(linesWith(r.err, "analytics log " + log + " is not a regular file (it is a FIFO)").size(),
                  1u)
            << r.err;
        // Without --verbose that one line is all there is on stderr, so nothing else was reported
        // about the log.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(fs::symlink_status(log).type(), fs::file_type::fifo);
}

} // namespace
