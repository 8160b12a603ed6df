// A fixed ring of line slots between the frame and the writing thread: nothing allocated per line.
#include "StderrLog.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace engine {

namespace {

constexpr size_t kSlots = 512;
constexpr size_t kSlotBytes = 1024;

struct Queue {
    std::mutex mutex;
    std::condition_variable queued, written;
    std::array<std::array<char, kSlotBytes>, kSlots> slots{};
    std::array<size_t, kSlots> lengths{};
    size_t head = 0, count = 0;
    uint64_t dropped = 0;
    bool closed = false; // standard error took a write error: it takes nothing more
    // Standard error as it was when the queue was made: LibraryNoise moves descriptor 2 aside
    // for a moment, and the log must not land in its scratch file.
    int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);

    // Writes the whole slot; false on an error other than an interrupted call.
    bool writeAll(const char* data, size_t size) const {
        while (size > 0) {
            const ssize_t n = ::write(fd < 0 ? STDERR_FILENO : fd, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    [[noreturn]] void run() {
        std::array<char, kSlotBytes> line;
        for (;;) {
            size_t length = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                queued.wait(lock, [this] { return count > 0; });
                length = lengths[head];
                std::memcpy(line.data(), slots[head].data(), length);
            }
            const bool ok = writeAll(line.data(), length);
            std::lock_guard<std::mutex> lock(mutex);
            head = (head + 1) % kSlots;
            --count;
            if (!ok) {
                closed = true;
                ++dropped;
            }
            written.notify_all();
        }
    }
};

// Made on first use and kept for the process: the thread may be inside a write at exit.
std::atomic<Queue*> g_queue{nullptr};

Queue& queue() {
    static Queue* const q = [] {
        auto* made = new Queue();
        std::thread([made] { made->run(); }).detach();
        g_queue = made;
        return made;
    }();
    return *q;
}

} // namespace

void queueStderrLine(std::string_view line) {
#ifdef __EMSCRIPTEN__
    // The browser's console: no pipe to fill, and no thread to write with.
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    return;
#endif
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.closed || q.count == kSlots) {
        ++q.dropped;
        return;
    }
    const size_t slot = (q.head + q.count) % kSlots;
    const size_t length = std::min(line.size(), kSlotBytes - 1);
    std::memcpy(q.slots[slot].data(), line.data(), length);
    q.slots[slot][length] = '\n';
    q.lengths[slot] = length + 1;
    ++q.count;
    q.queued.notify_one();
}

void drainStderrLines(double seconds) {
    if (!g_queue) return; // nothing was ever queued
    Queue& q = *g_queue;
    std::unique_lock<std::mutex> lock(q.mutex);
    q.written.wait_for(lock, std::chrono::duration<double>(seconds), [&q] { return q.count == 0; });
}

uint64_t droppedStderrLines() {
    if (!g_queue) return 0;
    Queue& q = *g_queue;
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.dropped;
}

} // namespace engine
