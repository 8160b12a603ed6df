// How a store reaches the disk, watched through its file calls: the order that makes it atomic, a
// failed write tried again, writes off the caller's thread merged while one is in flight, the writer
// drained when the store goes, and the space reserve given up on a full disk.
#include "StorageFixture.h"

#include <engine/Log.h>
#include <engine/Settings.h>
#include <engine/SettingsFile.h>
#include <engine/SpaceReserve.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace engine;
using namespace storagetest;

namespace {

std::string baseName(const std::string& path) { return fs::path(path).filename().string(); }

// The real calls, each written down as "<call> <name>" (the name of the file or folder the
// descriptor was opened for); optionally failing writes with an error while `failWrites` is set.
class TracedCalls : public FileCalls {
public:
    int open(const char* path, int flags, mode_t mode) override {
        const int fd = FileCalls::open(path, flags, mode);
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd >= 0) names_[fd] = baseName(path);
        trace_.push_back("open " + baseName(path));
        return fd;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            trace_.push_back("write " + names_[fd]);
            if (failWrites) {
                errno = failWrites;
                return -1;
            }
        }
        if (writeDelay.count()) std::this_thread::sleep_for(writeDelay);
        return FileCalls::write(fd, data, size);
    }
    int fsync(int fd) override {
        note("fsync " + names_[fd]);
        return FileCalls::fsync(fd);
    }
    int close(int fd) override {
        note("close " + names_[fd]);
        return FileCalls::close(fd);
    }
    int rename(const char* from, const char* to) override {
        note("rename " + baseName(from) + " " + baseName(to));
        return FileCalls::rename(from, to);
    }
    int unlink(const char* path) override {
        note("unlink " + baseName(path));
        return FileCalls::unlink(path);
    }
    std::vector<std::string> trace() {
        std::lock_guard<std::mutex> lock(mutex_);
        return trace_;
    }
    size_t count(const std::string& prefix) {
        size_t n = 0;
        for (const std::string& line : trace())
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
    std::atomic<int> failWrites{0};
    std::chrono::milliseconds writeDelay{0};

private:
    void note(std::string line) {
        std::lock_guard<std::mutex> lock(mutex_);
        trace_.push_back(std::move(line));
    }
    std::mutex mutex_;
    std::map<int, std::string> names_;
    std::vector<std::string> trace_;
};

// Where `line` first comes in `trace`, or -1; `fromEnd` looks for the last one.
long position(const std::vector<std::string>& trace, const std::string& prefix, bool fromEnd = false) {
    long found = -1;
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].rfind(prefix, 0) == 0) {
            found = static_cast<long>(i);
            if (!fromEnd) break;
        }
    return found;
}

// A store whose file calls go through `calls`, on a writer thread unless `background` is off.
StoreOptions tracedBy(TracedCalls& calls, bool background = true) {
    StoreOptions options;
    options.background = background;
    options.calls = &calls;
    return options;
}

std::string joined(const std::vector<std::string>& trace) {
    std::string text;
    for (const std::string& line : trace)
        text += line + "\n";
    return text;
}

TEST(StoreCalls, TheNewFileIsOnDiskBeforeItsRenameAndTheRenameIsFlushedAfter) {
    TempDir d;
    const std::string folder = d.path.filename().string();
    TracedCalls calls;
    std::string error;
    ASSERT_TRUE(replaceFile(d.file("settings.json"), "{\"a\": \"b\"}\n", error, nullptr, calls)) << error;
    const std::vector<std::string> t = calls.trace();
    const long lastWrite = position(t, "write settings.json.tmp-", true);
    const long fsyncFile = position(t, "fsync settings.json.tmp-");
    const long close = position(t, "close settings.json.tmp-");
    const long rename = position(t, "rename settings.json.tmp-");
    const long fsyncFolder = position(t, "fsync " + folder);
    ASSERT_GE(lastWrite, 0) << joined(t);
    EXPECT_GT(fsyncFile, lastWrite) << "the temporary is flushed after its last byte\n" << joined(t);
    EXPECT_LT(fsyncFile, rename) << "and before it takes the file's name\n" << joined(t);
    EXPECT_LT(close, rename) << joined(t);
    EXPECT_GT(fsyncFolder, rename) << "the new name is flushed too\n" << joined(t);
    EXPECT_EQ(readBytes(d.file("settings.json")), "{\"a\": \"b\"}\n");

    // The copy of a damaged file, the same way: its bytes, then its name, are on disk.
    TracedCalls copyCalls;
    const std::string copy = keepDamagedCopy(d.file("settings.json"), "{broken", 0640, error, copyCalls);
    ASSERT_FALSE(copy.empty()) << error;
    const std::vector<std::string> c = copyCalls.trace();
    const std::string name = baseName(copy);
    EXPECT_GT(position(c, "fsync " + name), position(c, "write " + name, true)) << joined(c);
    EXPECT_LT(position(c, "fsync " + name), position(c, "close " + name)) << joined(c);
    EXPECT_GT(position(c, "fsync " + folder), position(c, "close " + name)) << joined(c);
}

TEST(Settings, AFailedWriteIsTriedAgainWhenTheSameValueIsSetAgain) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "on a writer thread" : "in the caller");
        TempDir d;
        const std::string file = d.file("settings.json");
        TracedCalls calls;
        LogCapture log;
        Settings s(file, tracedBy(calls, background));
        calls.failWrites = EIO;
        s.setString("Best", "7850");
        s.flush();
        EXPECT_TRUE(s.writeFailing());
        EXPECT_FALSE(fs::exists(file));
        calls.failWrites = 0;
        s.setString("Best", "7850"); // the same value: still not on disk, so written
        s.flush();
        EXPECT_FALSE(s.writeFailing()) << s.lastError();
        EXPECT_EQ(Settings(file).getString("Best", ""), "7850");
        // Once stored, the same value again writes nothing.
        const size_t renames = calls.count("rename");
        s.setString("Best", "7850");
        s.flush();
        EXPECT_EQ(calls.count("rename"), renames);
    }
}

TEST(Settings, StoresMadeWhileAWriteIsInFlightAreMergedIntoTheNextWrite) {
    TempDir d;
    const std::string file = d.file("settings.json");
    TracedCalls calls;
    calls.writeDelay = std::chrono::milliseconds(100);
    Settings s(file, tracedBy(calls));
    const auto began = std::chrono::steady_clock::now();
    s.setString("Best", "1");
    while (calls.count("write") == 0) // the first write is in flight
        std::this_thread::yield();
    for (int i = 2; i <= 20; ++i) {
        s.setString("Best", std::to_string(i));
        s.setString("Level", std::to_string(100 + i));
    }
    s.setBool("Sound", false);
    const double setting = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(setting, 0.1) << "no store waited for the write in flight";
    s.flush();
    EXPECT_EQ(calls.count("rename"), 2u) << "the first store, then all the others in one\n"
                                         << joined(calls.trace());
    const Settings back(file);
    EXPECT_EQ(back.getString("Best", ""), "20");
    EXPECT_EQ(back.getString("Level", ""), "120");
    EXPECT_FALSE(back.getBool("Sound", true));
}

TEST(Settings, TheWriterIsDrainedWhenTheStoreGoes) {
    TempDir d;
    const std::string file = d.file("settings.json");
    TracedCalls calls;
    calls.writeDelay = std::chrono::milliseconds(50);
    {
        Settings s(file, tracedBy(calls));
        s.setString("Best", "1");
        s.setString("Best", "2"); // merged behind the first, still to be written when the store goes
    }
    EXPECT_EQ(Settings(file).getString("Best", ""), "2");
    EXPECT_EQ(d.namesStartingWith("settings.json"), std::vector<std::string>{"settings.json"});

    // A write that failed gets a last chance on the way out.
    {
        LogCapture log;
        Settings s(file, tracedBy(calls));
        calls.failWrites = ENOSPC;
        s.setString("Best", "3");
        s.flush();
        ASSERT_TRUE(s.writeFailing());
        calls.failWrites = 0;
    }
    EXPECT_EQ(Settings(file).getString("Best", ""), "3");
}

TEST(Settings, ARecordMadeOnAFullDiskIsStoredSoonAfterSpaceReturns) {
    TempDir d;
    const std::string file = d.file("settings.json");
    TracedCalls calls;
    LogCapture log;
    Settings s(file, tracedBy(calls));
    calls.failWrites = ENOSPC;
    s.setString("Best", "7850");
    s.flush();
    ASSERT_TRUE(s.writeFailing());
    calls.failWrites = 0; // space returns; nothing more is stored
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    s.flush();
    EXPECT_FALSE(s.writeFailing());
    EXPECT_EQ(Settings(file).getString("Best", ""), "7850");
}

TEST(SpaceReserve, AFullDiskGivesTheReserveToTheStoreWhichMakesItAgainOnceThereIsRoom) {
    TempDir d;
    const std::string file = d.file("settings.json");
    // The disk is full until the reserve is given back.
    class FullUntilReleased : public TracedCalls {
    public:
        std::string reserve;
        bool full = true;
        ssize_t write(int fd, const void* data, size_t size) override {
            if (full) {
                errno = ENOSPC;
                return -1;
            }
            return TracedCalls::write(fd, data, size);
        }
        int unlink(const char* path) override {
            if (path == reserve) full = false;
            return TracedCalls::unlink(path);
        }
    } calls;
    calls.reserve = d.file("space-reserve");
    auto reserve = std::make_shared<SpaceReserve>(calls.reserve, calls);
    StoreOptions options;
    options.calls = &calls;
    options.reserve = reserve;
    Settings s(file, options);
    ASSERT_TRUE(reserve->held()) << "made when the store starts";
    struct stat st {};
    ASSERT_EQ(::stat(calls.reserve.c_str(), &st), 0);
    EXPECT_GE(st.st_blocks * 512, SpaceReserve::kSize) << "its blocks are taken, not only promised";

    s.setString("Best", "7850");
    EXPECT_FALSE(s.writeFailing()) << s.lastError();
    EXPECT_EQ(Settings(file).getString("Best", ""), "7850");
    EXPECT_TRUE(reserve->held()) << "made again once the store is in\n" << joined(calls.trace());
    EXPECT_TRUE(fs::exists(calls.reserve));

    // With no reserve left and no room, the store fails (to be tried again), and no part of a reserve
    // is left to take the blocks that come back.
    class NoRoom : public TracedCalls {
    public:
        ssize_t write(int, const void*, size_t) override {
            errno = ENOSPC;
            return -1;
        }
        int fallocate(int, off_t) override {
            errno = ENOSPC;
            return ENOSPC;
        }
    } full;
    ASSERT_EQ(::unlink(calls.reserve.c_str()), 0);
    SpaceReserve none(calls.reserve, full);
    EXPECT_FALSE(none.make());
    EXPECT_FALSE(fs::exists(calls.reserve));
    EXPECT_FALSE(none.release());
}

} // namespace
