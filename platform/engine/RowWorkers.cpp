#include "RowWorkers.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int kBand = 8; // rows taken at a time: few enough to share out, many enough to cost little

} // namespace

RowWorkers::RowWorkers(int helpers) {
#ifndef __EMSCRIPTEN__ // no threads in the browser build
    const int cores = int(std::thread::hardware_concurrency());
    helpers = std::clamp(std::min(helpers, cores - 1), 0, 16);
    for (int i = 1; i <= helpers; ++i)
        threads_.emplace_back([this, i] { serve(i); });
#else
    (void)helpers;
#endif
}

RowWorkers::~RowWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void RowWorkers::forRows(int rows, const std::function<void(int, int)>& job) {
    if (threads_.empty() || rows <= kBand) {
        for (int row = 0; row < rows; ++row)
            job(row, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        rows_ = rows;
        nextBand_ = 0;
        busy_ = int(threads_.size());
        ++round_;
    }
    wake_.notify_all();
    take(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
}

void RowWorkers::take(int worker) {
    while (true) {
        int band = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            band = nextBand_++;
        }
        const int from = band * kBand;
        if (from >= rows_) return;
        for (int row = from; row < std::min(rows_, from + kBand); ++row)
            (*job_)(row, worker);
    }
}

void RowWorkers::serve(int worker) {
    unsigned seen = 0;
    while (true) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
        }
        take(worker);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

} // namespace engine
