// Costs of the board logic that runs per touch and per frame: the path search over typical pairs,
// the move test on a fresh, a sparse and a stuck board, and one line compaction.
#include "board/Availability.h"
#include "board/Dealing.h"
#include "board/PathSearch.h"
#include "rules/Compaction.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

using namespace logic;

namespace {

BoardMatrix dealtBoard(long seed, int kindCount) {
    srand48(seed);
    BoardMatrix m;
    fillBoard(m, dealKinds(kindCount));
    return m;
}

// Every pair of cells holding the same kind: what the move test and a player try.
std::vector<std::pair<BoardPos, BoardPos>> sameKindPairs(const BoardMatrix& m) {
    std::vector<std::pair<BoardPos, BoardPos>> pairs;
    for (int i = 0; i < kBoardCols * kBoardRows; ++i)
        for (int j = i + 1; j < kBoardCols * kBoardRows; ++j)
            if (m.cells[static_cast<size_t>(i)] != kNoTuvo &&
                m.cells[static_cast<size_t>(i)] == m.cells[static_cast<size_t>(j)])
                pairs.push_back(
                    {cellAt(i / kBoardRows, i % kBoardRows), cellAt(j / kBoardRows, j % kBoardRows)});
    return pairs;
}

// A dealt board with `keep` tiles left (pairs taken off at random, the way play thins it).
BoardMatrix thinnedBoard(long seed, int keep) {
    BoardMatrix m = dealtBoard(seed, 38);
    std::mt19937 rng(static_cast<unsigned>(seed));
    int tiles = kTileCount;
    while (tiles > keep) {
        std::vector<std::pair<BoardPos, BoardPos>> pairs = sameKindPairs(m);
        const auto& [a, b] = pairs[rng() % pairs.size()];
        m[a] = m[b] = kNoTuvo;
        tiles -= 2;
    }
    return m;
}

// A full-looking board with no move at all: the move test has to try every pair.
BoardMatrix stuckBoard() {
    std::mt19937 rng(7);
    for (int attempt = 0;; ++attempt) {
        std::vector<TypeOfTuvo> deal;
        for (int k = 1; k <= kPairCount; ++k)
            deal.insert(deal.end(), {toTuvoType(k), toTuvoType(k)});
        std::shuffle(deal.begin(), deal.end(), rng);
        BoardMatrix m;
        fillBoard(m, deal);
        if (!hasMove(m)) return m;
    }
}

void runPairs(benchmark::State& state, const BoardMatrix& m) {
    const std::vector<std::pair<BoardPos, BoardPos>> pairs = sameKindPairs(m);
    size_t i = 0;
    Path path;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i];
        benchmark::DoNotOptimize(findPath(m, a, b, &path));
        i = (i + 1) % pairs.size();
    }
    state.SetLabel(std::to_string(pairs.size()) + " same-kind pairs");
}

void BM_FindPath_FreshBoard(benchmark::State& state) { runPairs(state, dealtBoard(1, 38)); }
void BM_FindPath_HalfBoard(benchmark::State& state) { runPairs(state, thinnedBoard(2, 56)); }
void BM_FindPath_SparseBoard(benchmark::State& state) { runPairs(state, thinnedBoard(3, 16)); }

void BM_HasMove_FreshBoard(benchmark::State& state) {
    const BoardMatrix m = dealtBoard(1, 38);
    for (auto _ : state)
        benchmark::DoNotOptimize(hasMove(m));
}
void BM_HasMove_SparseBoard(benchmark::State& state) {
    const BoardMatrix m = thinnedBoard(3, 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(hasMove(m));
}
// The worst case: every kind, every pair, no answer.
void BM_HasMove_StuckFullBoard(benchmark::State& state) {
    const BoardMatrix m = stuckBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(hasMove(m));
}

struct CountingSink : SlideSink {
    int moves = 0;
    void onSlide(BoardPos, BoardPos) override { ++moves; }
};

// One whole row packed left after a pair left its two left-most cells (the matrix copy that restores
// the board each round is measured with it; 640 bytes).
void BM_Compaction_RowLeft(benchmark::State& state) {
    BoardMatrix start = dealtBoard(4, 38);
    start.at(1, 4) = start.at(2, 4) = kNoTuvo;
    CountingSink sink;
    for (auto _ : state) {
        BoardMatrix m = start;
        rules::updateLeft(m, 4, kFirstCol, kLastCol, sink);
        benchmark::DoNotOptimize(m);
    }
    state.SetLabel(std::to_string(sink.moves / std::max<int64_t>(1, state.iterations())) + " moves per pass");
}

} // namespace

BENCHMARK(BM_FindPath_FreshBoard);
BENCHMARK(BM_FindPath_HalfBoard);
BENCHMARK(BM_FindPath_SparseBoard);
BENCHMARK(BM_HasMove_FreshBoard);
BENCHMARK(BM_HasMove_SparseBoard);
BENCHMARK(BM_HasMove_StuckFullBoard);
BENCHMARK(BM_Compaction_RowLeft);
