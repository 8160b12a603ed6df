// A writer killed outright at random moments never leaves a broken settings file: each time the file
// parses and holds the values after some whole number of the stores made: with each store waited
// for, those before the store in flight or after it; with stores merged on the writer thread, those
// after any store from the last one known to be on disk to the one in flight.
#include "BareStage.h"
#include "StorageFixture.h"

#include "data/DataGlobal.h"

#include <engine/Log.h>
#include <engine/Settings.h>
#include <engine/Stage.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <optional>
#include <random>

using namespace storagetest;

namespace {

// Write number w goes to key w % 3 with the value w.
constexpr int kKeys = 3;
using Values = std::array<int, kKeys>; // Classic best, level, Extend best

// What the file holds after the first `writes` writes: each key's last value, 0 when never written.
Values afterWrites(long writes) {
    Values v{0, 0, 0};
    for (int key = 0; key < kKeys; ++key) {
        const long last = writes - 1 - ((writes - 1 - key) % kKeys + kKeys) % kKeys;
        if (last >= 0) v[static_cast<size_t>(key)] = static_cast<int>(last);
    }
    return v;
}

// The child: the game's own store path (stage settings on a writer thread, DataGlobal's encoding),
// one byte on `ack` after each store has returned, or, with `waited`, once it is on disk. Never
// returns.
[[noreturn]] void writeForever(const std::string& file, long from, bool waited, int ack) {
    BareApp app;
    engine::StageOptions options = bareStageOptions(file);
    options.settingsStore.background = true;
    if (!engine::Stage::get().start(app, options)) std::_Exit(3);
    DataGlobal* data = DataGlobal::getInstance();
    if (from == 0) engine::Stage::get().settings().setBool("Sound", false);
    for (long w = from;; ++w) {
        const int value = static_cast<int>(w);
        switch (w % kKeys) {
        case 0:
            data->setBestScore(value);
            break;
        case 1:
            data->setLevel(value);
            break;
        default:
            data->setBestScoreExtend(value);
            break;
        }
        if (waited) engine::Stage::get().settings().flush();
        const char byte = 1;
        if (::write(ack, &byte, 1) != 1) std::_Exit(4);
    }
}

// Reads the file as the game will at its next start; nullopt (with the reason) when it is not whole.
std::optional<Values> readBack(const std::string& file, std::string& problem) {
    engine::LogCapture log;
    engine::Settings settings(file);
    if (!log.lines().empty()) {
        problem = log.lines().front();
        return std::nullopt;
    }
    DataGlobal* data = DataGlobal::getInstance();
    auto read = [&](const char* key) {
        return std::atoi(data->decoded(settings.getString(data->encoded(key), data->encoded("0"))).c_str());
    };
    if (settings.getBool("Sound", true) && settings.has(data->encoded("BestScores"))) {
        problem = "the sound setting was lost";
        return std::nullopt;
    }
    return Values{read("BestScores"), read("Level"), read("BestScoresExtend")};
}

int killCount() {
    const char* n = std::getenv("VORREL_HARD_KILLS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 500;
}

TEST(HardKill, EveryKillLeavesAWholeFileWithOldOrNewValues) {
    TempDir d;
    const std::string file = d.file("settings.json");
    const unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // From before the first write is made to a few writes in.
    std::uniform_int_distribution<int> delayMicros(0, 25000);

    const int kills = killCount();
    long committed = 0; // writes the file is known to hold
    int midWrite = 0;   // waited-for kills that landed after a write began and before it was acknowledged
    int merged = 0;     // unwaited kills that found a store in the file before the last one made
    const auto began = std::chrono::steady_clock::now();
    for (int round = 0; round < kills; ++round) {
        const bool waited = round % 2 == 0;
        int ack[2];
        ASSERT_EQ(::pipe(ack), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ack[0]);
            writeForever(file, committed, waited, ack[1]);
        }
        ::close(ack[1]);
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        long acknowledged = 0;
        char buffer[256];
        for (ssize_t n; (n = ::read(ack[0], buffer, sizeof buffer)) > 0;)
            acknowledged += n;
        ::close(ack[0]);

        std::string problem;
        const std::optional<Values> found = readBack(file, problem);
        ASSERT_TRUE(found) << "kill " << round << ": " << problem;
        const long before = committed + acknowledged;
        if (waited) {
            if (*found == afterWrites(before)) {
                committed = before;
            } else if (*found == afterWrites(before + 1)) {
                committed = before + 1; // the write in flight had reached the file
                ++midWrite;
            } else {
                FAIL() << "kill " << round << ": values " << (*found)[0] << "," << (*found)[1] << ","
                       << (*found)[2] << " are neither those of write " << before << " nor of the next one";
            }
            continue;
        }
        // Any whole prefix of the stores made, from the last known on disk to the one in flight; the
        // first that fits (write 0 leaves the values of none, and the next child must start again
        // from the sound setting then).
        long match = -1;
        for (long k = committed; k <= before + 1 && match < 0; ++k)
            if (*found == afterWrites(k)) match = k;
        ASSERT_GE(match, 0) << "kill " << round << ": values " << (*found)[0] << "," << (*found)[1] << ","
                            << (*found)[2] << " are those of no store from " << committed << " to "
                            << before + 1;
        merged += match < before;
        committed = match;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("hard kills: %d in %.1f s, %ld writes kept, %d with the write in flight already in the file, "
                "%d with later stores still merging\n",
                kills, seconds, committed, midWrite, merged);
    EXPECT_GT(committed, kills / 2) << "the kills came too early to test writes";
    // The temporaries of killed writers went at the next start; none is left.
    EXPECT_EQ(d.namesStartingWith("settings.json"), std::vector<std::string>{"settings.json"});
}

} // namespace
