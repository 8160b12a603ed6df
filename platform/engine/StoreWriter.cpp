// The writer: one thread per stored file in the background, the caller's own otherwise.
#include "StoreWriter.h"

#include "Log.h"
#include "SpaceReserve.h"

#include <cerrno>
#include <chrono>

namespace engine {

namespace {
// A failed write is tried again this often while nothing newer comes: a record made on a full disk
// is stored soon after space returns.
constexpr auto kRetryAfter = std::chrono::seconds(1);
} // namespace

StoreWriter::StoreWriter(std::string path, StoreOptions options)
    : path_(std::move(path)), options_(std::move(options)),
      calls_(options_.calls ? *options_.calls : FileCalls::system()) {
#ifndef __EMSCRIPTEN__ // no threads in the browser build
    if (options_.background) {
        thread_ = std::thread([this] { run(); });
        return;
    }
#endif
    if (options_.reserve) options_.reserve->make();
}

StoreWriter::~StoreWriter() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    if (thread_.joinable()) {
        lock.unlock();
        wake_.notify_all();
        thread_.join();
        return;
    }
    // Leaving: a write that failed gets its last chance.
    if (stored_ != handed_) {
        tried_ = handed_ - 1;
        attempt(lock);
    }
}

void StoreWriter::store(std::string text) {
    std::unique_lock<std::mutex> lock(mutex_);
    text_ = std::move(text);
    ++handed_;
    if (thread_.joinable()) {
        lock.unlock();
        wake_.notify_one();
        return;
    }
    attempt(lock);
}

void StoreWriter::copyAsideFirst(std::string bytes, mode_t mode, std::string why) {
    std::lock_guard<std::mutex> lock(mutex_);
    aside_ = std::move(bytes);
    asideMode_ = mode;
    asideWhy_ = std::move(why);
}

void StoreWriter::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) return;
    done_.wait(lock, [this] { return idle(); });
}

std::string StoreWriter::lastError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
}

void StoreWriter::setWrittenHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

void StoreWriter::run() {
    if (options_.reserve) options_.reserve->make(); // kept from the start, before the disk can fill
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (tried_ != handed_) {
            attempt(lock);
            continue;
        }
        if (stopping_) {
            // Leaving: a write that failed gets its last chance.
            if (stored_ != handed_) {
                tried_ = handed_ - 1;
                attempt(lock);
            }
            return;
        }
        const auto news = [this] { return stopping_ || tried_ != handed_; };
        if (stored_ == handed_) {
            wake_.wait(lock, news);
        } else if (!wake_.wait_for(lock, kRetryAfter, news)) {
            tried_ = handed_ - 1; // the same text once more
        }
    }
}

// Called with the lock held; writes the newest text without it.
void StoreWriter::attempt(std::unique_lock<std::mutex>& lock) {
    const uint64_t which = handed_;
    const std::string text = text_;
    std::string aside = std::move(aside_), asideWhy = std::move(asideWhy_);
    const mode_t asideMode = asideMode_;
    aside_.clear();
    inFlight_ = true;
    lock.unlock();

    std::string error;
    bool asideKept = true;
    if (!aside.empty()) {
        std::string copyError;
        const std::string copy = keepDamagedCopy(path_, aside, asideMode, copyError, calls_);
        asideKept = !copy.empty();
        if (asideKept)
            reportError("settings file %s: kept a copy as %s before replacing %s", path_.c_str(),
                        copy.c_str(), asideWhy.c_str());
        else
            error = "cannot save " + path_ + ": no copy of the values it replaces could be made (" +
                    copyError + ")";
    }
    const bool ok = asideKept && write(text, error);
    if (ok && options_.background) log("store: wrote %s (%zu bytes)", path_.c_str(), text.size());

    lock.lock();
    if (!asideKept) {
        aside_ = std::move(aside); // kept for the next try
        asideWhy_ = std::move(asideWhy);
    }
    tried_ = which;
    if (ok) stored_ = which;
    // Said once, not at every score: the same failure would repeat at each write.
    if (!ok && error != lastError_) reportError("%s", error.c_str());
    if (ok && !lastError_.empty()) log("store: %s stored again", path_.c_str());
    lastError_ = ok ? std::string() : error;
    failing_ = !ok;
    inFlight_ = false;
    const auto hook = hook_;
    lock.unlock();
    if (hook) hook(ok ? std::string() : error);
    done_.notify_all();
    lock.lock();
}

bool StoreWriter::write(const std::string& text, std::string& error) {
    int code = 0;
    if (replaceFile(path_, text, error, &code, calls_)) {
        if (options_.reserve && !options_.reserve->held()) options_.reserve->make();
        return true;
    }
    const bool diskFull = code == ENOSPC || code == EDQUOT;
    if (!diskFull || !options_.reserve || !options_.reserve->release()) return false;
    log("store: the disk is full; the space reserve goes to %s", path_.c_str());
    if (!replaceFile(path_, text, error, &code, calls_)) return false;
    options_.reserve->make(); // only where the disk has room again
    return true;
}

} // namespace engine
