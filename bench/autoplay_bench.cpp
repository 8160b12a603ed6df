// How long the built-in player thinks: one plan for a freshly dealt board, by level rule.
#include "MoveChooser.h"

#include "board/Dealing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace logic;
using namespace player;

namespace {

BoardMatrix dealt(long seed, int kindCount) {
    Rand48 random(seed);
    BoardMatrix m;
    fillBoard(m, dealKinds(kindCount, random));
    return m;
}

// Arguments: level index, node budget. Each iteration plans the same eight boards (seeds 1 to 8), so
// every run averages the same plans however many iterations the timing takes.
void BM_PlanLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int budget = static_cast<int>(state.range(1));
    const SlideModel slide = boardSlideFor(level);
    constexpr int kBoards = 8;
    std::vector<BoardMatrix> boards;
    for (long seed = 1; seed <= kBoards; ++seed)
        boards.push_back(dealt(seed, 38));
    size_t planned = 0, runs = 0;
    for (auto _ : state) {
        for (const BoardMatrix& m : boards) {
            const std::vector<PlannedMove> plan = planMoves(m, slide, budget);
            planned += plan.size();
            ++runs;
            benchmark::DoNotOptimize(plan.data());
        }
    }
    state.counters["pairs_planned"] = runs ? double(planned) / double(runs) : 0;
    // CPU seconds per plan.
    state.counters["plan_time"] = benchmark::Counter(kBoards, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlanLevel)
    ->Args({0, 1500})
    ->Args({2, 1500})
    ->Args({5, 1500})
    ->Args({10, 1500})
    ->Unit(benchmark::kMillisecond);

void BM_ConnectablePairs(benchmark::State& state) {
    const BoardMatrix m = dealt(7, 38);
    for (auto _ : state)
        benchmark::DoNotOptimize(connectablePairs(m).size());
}
BENCHMARK(BM_ConnectablePairs)->Unit(benchmark::kMicrosecond);

} // namespace
