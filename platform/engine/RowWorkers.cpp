#include "RowWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

constexpr int kBand = 8; // rows taken at a time: few enough to share out, many enough to cost little

} // namespace

struct RowWorkers::Pool {
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake, done;
    const std::function<void(int, int)>* job = nullptr;
    int rows = 0;
    int busy = 0;
    unsigned round = 0;
    bool stopping = false;

    // Each worker takes the same bands every time (every workers-th one from its own): the rows
    // it wrote last frame are still in its core's cache, and the centre's heavy rows are shared.
    void take(int worker) {
        const int step = int(threads.size()) + 1;
        for (int from = worker * kBand; from < rows; from += step * kBand)
            for (int row = from; row < std::min(rows, from + kBand); ++row)
                (*job)(row, worker);
    }

    void serve(int worker) {
        unsigned seen = 0;
        while (true) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || round != seen; });
                if (stopping) return;
                seen = round;
            }
            take(worker);
            {
                std::lock_guard<std::mutex> lock(mutex);
                --busy;
            }
            done.notify_one();
        }
    }
};

RowWorkers::RowWorkers(int helpers) : pool_(std::make_unique<Pool>()), owner_(::getpid()) {
#ifndef __EMSCRIPTEN__ // no threads in the browser build
    const int cores = int(std::thread::hardware_concurrency());
    helpers = std::clamp(std::min(helpers, cores - 1), 0, 16);
    Pool* pool = pool_.get();
    for (int i = 1; i <= helpers; ++i)
        pool->threads.emplace_back([pool, i] { pool->serve(i); });
#else
    (void)helpers;
#endif
}

RowWorkers::~RowWorkers() {
    if (::getpid() != owner_) {
        (void)pool_.release(); // the parent's threads and their waits: not ours to end
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pool_->mutex);
        pool_->stopping = true;
    }
    pool_->wake.notify_all();
    for (std::thread& t : pool_->threads)
        t.join();
}

int RowWorkers::workers() const { return int(pool_->threads.size()) + 1; }

void RowWorkers::forRows(int rows, const std::function<void(int, int)>& job, bool share) {
    Pool& p = *pool_;
    if (!share || p.threads.empty() || rows <= kBand || ::getpid() != owner_) {
        for (int row = 0; row < rows; ++row)
            job(row, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.job = &job;
        p.rows = rows;
        p.busy = int(p.threads.size());
        ++p.round;
    }
    p.wake.notify_all();
    p.take(0);
    std::unique_lock<std::mutex> lock(p.mutex);
    p.done.wait(lock, [&p] { return p.busy == 0; });
    p.job = nullptr;
}

} // namespace engine
