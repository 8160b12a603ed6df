// A few threads that share out the rows of a picture the CPU composes, so that a large frame's
// work (the splash's rays at 4K) is done in a fraction of the time it takes one core. The caller
// works too; each row goes to exactly one worker, so rows written apart need no locks. Without
// threads (the browser) the caller does every row.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class RowWorkers {
public:
    // `helpers` threads besides the caller (0: none; fewer where the machine has fewer cores).
    explicit RowWorkers(int helpers);
    ~RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;

    // Workers in all, the caller included: worker indices run from 0 to this less one.
    int workers() const { return int(threads_.size()) + 1; }
    // Calls `job(row, worker)` once for every row from 0 to `rows`, rows shared out in bands of a
    // few; returns when all are done. `job` must not throw.
    void forRows(int rows, const std::function<void(int row, int worker)>& job);

private:
    void serve(int worker);
    void take(int worker);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int, int)>* job_ = nullptr;
    int rows_ = 0;
    int nextBand_ = 0;
    int busy_ = 0;
    unsigned round_ = 0;
    bool stopping_ = false;
};

} // namespace engine
