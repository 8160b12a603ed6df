// A few threads that share out the rows of a picture the CPU composes, so that a large frame's
// work (the splash's rays at 4K) is done in a fraction of the time it takes one core. The caller
// works too; each row goes to exactly one worker, so rows written apart need no locks. Without
// threads (the browser) the caller does every row.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class RowWorkers {
public:
    // `helpers` threads besides the caller (0: none; fewer where the machine has fewer cores).
    explicit RowWorkers(int helpers);
    ~RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;

    // Workers in all, the caller included: worker indices run from 0 to this less one.
    int workers() const;
    // Calls `job(row, worker)` once for every row from 0 to `rows`, rows shared out in bands of a
    // few (`share`) or all on the caller's thread; returns when all are done. `job` must not throw.
    void forRows(int rows, const std::function<void(int row, int worker)>& job, bool share = true);
    // Whether a picture of `pixels` is worth sharing out: below, one core does it within a frame's
    // time, and in less CPU time in all (rows kept by one core's cache).
    static bool worthSharing(double pixels) { return pixels >= 2.5e6; }

private:
    // The threads and what they wait on, held apart: a forked copy of this process (a test that
    // ends a game in a child) has none of the threads, does every row itself, and lets the copy
    // go without joining the threads or ending their condition variables.
    struct Pool;
    std::unique_ptr<Pool> pool_;
    int owner_; // the process that started the threads
};

} // namespace engine
