// Rows shared out among threads: each row once, by a worker of the pool, round after round.
#include <engine/RowWorkers.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

TEST(RowWorkers, EveryRowIsDoneOnceByOneOfTheWorkersInEveryRound) {
    for (const int helpers : {0, 3}) {
        engine::RowWorkers pool(helpers);
        ASSERT_GE(pool.workers(), 1);
        ASSERT_LE(pool.workers(), helpers + 1);
        for (const int rows : {0, 1, 7, 8, 9, 1081, 2160}) {
            for (int round = 0; round < 20; ++round) {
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

TEST(RowWorkers, AForkedCopyOfTheProcessDoesEveryRowItselfAndEnds) {
    engine::RowWorkers pool(3);
    pool.forRows(100, [](int, int) {}); // the threads are up and waiting
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int done = 0;
        bool otherWorker = false;
        pool.forRows(1000, [&](int, int worker) {
            ++done;
            otherWorker = otherWorker || worker != 0;
        });
        pool.~RowWorkers(); // as at the child's exit: nothing to join, nothing to end on
        std::_Exit(done == 1000 && !otherWorker ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child hung or ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::atomic<int> rows{0};
    pool.forRows(1000, [&](int, int) { rows.fetch_add(1); });
    EXPECT_EQ(rows.load(), 1000);
}
