// Rows shared out among threads: each row once, by a worker of the pool, round after round.
#include <engine/RowWorkers.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

TEST(RowWorkers, EveryRowIsDoneOnceByOneOfTheWorkersInEveryRound) {
    // With 0 helpers one worker does everything; with 3 there may be up to 4, as the pool is
    // allowed fewer than asked for.
    for (const int helpers : {0, 3}) {
        engine::RowWorkers pool(helpers);
        ASSERT_GE(pool.workers(), 1);
        ASSERT_LE(pool.workers(), helpers + 1);
        for (const int rows : {0, 1, 7, 8, 9, 1081, 2160}) {
            // The same pool serves all rounds, so a worker left over from one round would spoil
            // the next.
            for (int round = 0; round < 20; ++round) {
                // The counters are atomic because workers on several threads write them. They are
                // read without further waiting, so forRows must not return before its last row is
                // done.
                std::vector<std::atomic<int>> done(size_t(rows) + 1);
                std::atomic<bool> badWorker{false};
                pool.forRows(rows, [&](int row, int worker) {
                    done[size_t(row)].fetch_add(1);
                    if (worker < 0 || worker >= pool.workers()) badWorker = true;
                });
                for (int row = 0; row < rows; ++row)
                    ASSERT_EQ(done[size_t(row)].load(), 1)
                        << "row " << row << " of " << rows << ", helpers " << helpers;
                EXPECT_FALSE(badWorker);
            }
        }
    }
}
