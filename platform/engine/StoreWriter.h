// One stored file kept up to date with the newest text handed to it. Each store is written at
// once and atomically (replaceFile: temporary, flush, rename, flush of the folder); in the
// background that happens on a writer thread of its own, so a frame never waits for the disk.
// Texts handed over while a write is in flight are merged: only the newest is written next (each is
// the whole file, so it holds the newest value of every key). A failed write is tried again at the
// next store, every second in the background, and once more when the writer is drained; the writer
// is drained when it is destroyed, so every way out that tears the store down stores.
#pragma once

#include "SettingsFile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class SpaceReserve;

struct StoreOptions {
    // Writes on a writer thread (the desktop); otherwise in the call that stores (the browser,
    // which copies its folder to persistent storage after each write, and most tests).
    bool background = false;
    // Given up for a store that finds the disk full, then made again.
    std::shared_ptr<SpaceReserve> reserve;
    FileCalls* calls = nullptr; // null: the system's
};

class StoreWriter {
public:
    StoreWriter(std::string path, StoreOptions options);
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // The file's whole new text.
    void store(std::string text);
    // `bytes` (the file as it was read) are copied aside (keepDamagedCopy) before the next write
    // replaces it; `why` is named in the line that says so.
    void copyAsideFirst(std::string bytes, mode_t mode, std::string why);
    // Returns when every text handed over has been written or has failed.
    void drain();
    bool failing() const { return failing_; }
    // The error of the last write, empty when it was stored.
    std::string lastError() const;
    // Called after every write with its error (empty when stored), on the writer's thread.
    void setWrittenHook(std::function<void(const std::string&)> hook);

private:
    void run();
    void attempt(std::unique_lock<std::mutex>& lock);
    bool write(const std::string& text, std::string& error);
    bool idle() const { return tried_ == handed_ && !inFlight_; }

    const std::string path_;
    const StoreOptions options_;
    FileCalls& calls_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::string text_;    // the newest text
    uint64_t handed_ = 0; // texts handed over
    uint64_t tried_ = 0;  // the newest one a write was tried for
    uint64_t stored_ = 0; // the newest one stored
    bool inFlight_ = false;
    bool stopping_ = false;
    std::string aside_, asideWhy_;
    mode_t asideMode_ = 0;
    std::string lastError_;
    std::atomic<bool> failing_{false};
    std::function<void(const std::string&)> hook_;
    std::thread thread_;
};

} // namespace engine
