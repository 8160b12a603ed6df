// A nearly full disk, for real: a small tmpfs in a mount namespace of the test's own, the game playing
// on it with its analytics log on. The space reserve takes the first store the disk refuses, the log
// yields to the records, and a record made with no space at all is stored once space returns.
#include "StorageFixture.h"
#include "app/ChildProcess.h"

#include "data/DataGlobal.h"

#include <engine/Settings.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <regex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

using namespace storagetest;
using apptest::ChildProcess;

namespace {

const std::string kProgram = VORREL_TEST_BINARY;
constexpr int kNoNamespace = 77;

bool writeText(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// This process in a mount namespace of its own (a user namespace too when not root), with a tmpfs
// of `size` at `where`.
bool mountSmallDisk(const std::string& where, const char* size) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return false;
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", where.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

// Fills the disk under `dir` with one more file, to the last byte or leaving about `leave` bytes.
void fill(const std::string& file, long long leave = 0) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'x');
    struct statvfs disk {};
    while (::fstatvfs(fd, &disk) == 0 &&
           static_cast<long long>(disk.f_bavail) * static_cast<long long>(disk.f_frsize) > leave &&
           ::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

int stored(const std::string& dir) {
    DataGlobal* data = DataGlobal::getInstance();
    engine::Settings settings(dir + "/settings.json");
    return std::atoi(
        data->decoded(settings.getString(data->encoded("BestScores"), data->encoded("0"))).c_str());
}

// Reads the game's lines until one holds `part`; the last score taken is kept up to date.
bool waitFor(ChildProcess& game, const std::string& part, int& score, std::string& seen) {
    static const std::regex take("autoplay: take .* score ([0-9]+)");
    for (std::optional<std::string> line; (line = game.readLine(/*fromStderr=*/true));) {
        std::smatch m;
        if (std::regex_search(*line, m, take)) score = std::stoi(m[1]);
        if (line->find("vorrel: ") == 0 || line->find("store: ") == 0) seen += *line + "\n";
        if (line->find(part) != std::string::npos) return true;
    }
    return false;
}

int fullDiskRun(const std::string& disk) {
    if (!mountSmallDisk(disk, "1m")) return kNoNamespace;
    const std::string data = disk + "/data";
    fs::create_directory(data);
    const std::string settings = data + "/settings.json";
    fill(disk + "/earlier", 600 * 1024); // room for the log a while
    std::map<std::string, std::string> env = apptest::headlessEnv();
    env["SDL_VIDEODRIVER"] = "dummy";
    ChildProcess game(kProgram,
                      {"--headless", "--autoplay", "--no-ads", "--verbose", "--seed", "11", "--size",
                       "320x240", "--data-dir", data},
                      env);
    int score = 0;
    std::string seen;
    const auto fail = [&](int step, const char* what) {
        std::fprintf(stderr, "full disk, step %d: %s (score %d)\n%s", step, what, score, seen.c_str());
        game.signal(SIGKILL);
        game.finish();
        return step;
    };
    if (!waitFor(game, "store: wrote " + settings, score, seen)) return fail(1, "no first store");
    if (!fs::exists(data + "/space-reserve")) return fail(2, "no space reserve made");

    // The disk is filled with the game stopped: a store of the game's meanwhile could free the
    // reserve for the fill, or make it again after it was taken away.
    const auto whileStopped = [&](const std::function<void()>& change) {
        const bool paused = game.pause();
        change();
        game.resume();
        return paused;
    };
    if (!whileStopped([&] { fill(disk + "/filler"); })) // nothing left but the reserve
        return fail(3, "the game could not be stopped for the fill");
    if (!waitFor(game, "the space reserve goes to " + settings, score, seen))
        return fail(3, "the reserve was not given to a store");
    if (!waitFor(game, "store: wrote " + settings, score, seen))
        return fail(4, "the store with the reserve failed");
    // What that store wrote: the writer runs beside the game, so the score of the last pair taken
    // may still be on its way to the next store.
    const int kept = stored(data);

    // A store frees the block of the file it replaces, so the reserve is made again each time; only
    // when something else takes its blocks too is there not a block left.
    // (A later store may be using it just now: it is made again after that one too.)
    for (int store = 0; !fs::exists(data + "/space-reserve"); ++store)
        if (store == 3 || !waitFor(game, "store: wrote " + settings, score, seen))
            return fail(5, "the reserve was not made again after the store");
    if (!whileStopped([&] {
            fs::remove(data + "/space-reserve");
            fill(disk + "/more");
        }))
        return fail(6, "the game could not be stopped for the fill");
    if (!waitFor(game, "vorrel: cannot save " + settings, score, seen)) return fail(6, "no store failed");
    if (stored(data) < kept) return fail(7, "the record stored with the reserve is lost");
    // The log writes only at a level's end or a popup: unless one came already, wait for one while the
    // disk is still full, so the log meets the full disk however fast the game plays against this test.
    const std::string yieldSaid = "takes no events until there is more";
    if (seen.find(yieldSaid) == std::string::npos && !waitFor(game, yieldSaid, score, seen))
        return fail(8, "the analytics log did not yield on the full disk");
    const int onFullDisk = score;

    fs::remove(disk + "/more");
    fs::remove(disk + "/filler");
    if (!waitFor(game, "store: " + settings + " stored again", score, seen))
        return fail(9, "not stored when space returned");
    if (stored(data) < onFullDisk) return fail(10, "the record made on the full disk is not in the file");
    if (!waitFor(game, "store: wrote " + settings, score, seen)) return fail(11, "no later store");
    if (!fs::exists(data + "/space-reserve")) return fail(12, "the reserve was not made again");

    game.signal(SIGTERM);
    if (game.finish() != 0) return fail(13, "the game did not end as Quit does");
    if (stored(data) < score) return fail(14, "the last record is not in the file");
    size_t yields = 0;
    const std::string said = seen + game.err(); // the lines read, and those after
    for (size_t at = 0; (at = said.find(yieldSaid, at)) != std::string::npos; ++at)
        ++yields;
    if (yields != 1) return fail(15, "the analytics log did not say once that it yields");
    return 0;
}

TEST(FullDisk, RecordsAreKeptOnASmallDiskThatFillsWithTheAnalyticsLogOn) {
    TempDir d;
    const std::string disk = d.file("disk");
    fs::create_directory(disk);
    const int status = inChild([&] { return fullDiskRun(disk); });
    if (status == kNoNamespace)
        GTEST_SKIP() << "no mount namespace of our own here (unshare or the tmpfs mount was refused)";
    EXPECT_EQ(status, 0) << "the child says what went wrong on stderr";
}

} // namespace
