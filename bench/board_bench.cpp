// Costs of the board logic that runs per touch and per frame: the path search over typical pairs,
// the move test on a fresh, a sparse and a stuck board, and one line compaction. Beside the path
// search, the peer baseline on the same pairs: the breadth-first test most games of this kind use.
#include "board/Availability.h"
#include "board/Dealing.h"
#include "board/PathSearch.h"
#include "rules/Compaction.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

using namespace logic;

namespace {

BoardMatrix dealtBoard(long seed, int kindCount) {
    Rand48 random(seed);
    BoardMatrix m;
    fillBoard(m, dealKinds(kindCount, random));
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

// The textbook connection test: breadth first over (cell, direction, turns taken), at most two
// turns, through empty cells (the ring included) to the other tile. Allocates nothing.
bool breadthFirstConnects(const BoardMatrix& m, BoardPos a, BoardPos b) {
    struct Step {
        int8_t x, y, dir, turns;
    };
    constexpr int kStates = kBoardCols * kBoardRows * 4;
    static constexpr int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    std::array<Step, kStates * 3> queue; // a (cell, direction) is queued at most once per turn count
    std::array<int8_t, kStates> fewestTurns;
    fewestTurns.fill(3);
    int head = 0, tail = 0;
    for (int8_t d = 0; d < 4; ++d)
        queue[static_cast<size_t>(tail++)] = {static_cast<int8_t>(a.col()), static_cast<int8_t>(a.row()), d,
                                              0};
    while (head < tail) {
        const Step s = queue[static_cast<size_t>(head++)];
        const int x = s.x + dx[s.dir], y = s.y + dy[s.dir];
        if (x < 0 || y < 0 || x >= kBoardCols || y >= kBoardRows) continue;
        if (x == b.col() && y == b.row()) return true;
        if (m.at(x, y) != kNoTuvo) continue;
        for (int8_t d = 0; d < 4; ++d) {
            if ((d ^ 1) == s.dir) continue; // never straight back
            const int8_t turns = static_cast<int8_t>(s.turns + (d != s.dir));
            int8_t& best = fewestTurns[static_cast<size_t>((x * kBoardRows + y) * 4 + d)];
            if (turns > 2 || turns >= best) continue;
            best = turns;
            queue[static_cast<size_t>(tail++)] = {static_cast<int8_t>(x), static_cast<int8_t>(y), d, turns};
        }
    }
    return false;
}

// The peer on the pairs runPairs uses; first checked to agree with the game's search on every pair.
void runPairsBreadthFirst(benchmark::State& state, const BoardMatrix& m) {
    const std::vector<std::pair<BoardPos, BoardPos>> pairs = sameKindPairs(m);
    for (const auto& [a, b] : pairs)
        if (breadthFirstConnects(m, a, b) != findPath(m, a, b, nullptr)) {
            state.SkipWithError("the breadth-first test and findPath disagree");
            return;
        }
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i];
        benchmark::DoNotOptimize(breadthFirstConnects(m, a, b));
        i = (i + 1) % pairs.size();
    }
    state.SetLabel(std::to_string(pairs.size()) + " same-kind pairs");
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
void BM_BreadthFirst_FreshBoard(benchmark::State& state) { runPairsBreadthFirst(state, dealtBoard(1, 38)); }
void BM_BreadthFirst_HalfBoard(benchmark::State& state) { runPairsBreadthFirst(state, thinnedBoard(2, 56)); }
void BM_BreadthFirst_SparseBoard(benchmark::State& state) {
    runPairsBreadthFirst(state, thinnedBoard(3, 16));
}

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
BENCHMARK(BM_BreadthFirst_FreshBoard);
BENCHMARK(BM_BreadthFirst_HalfBoard);
BENCHMARK(BM_BreadthFirst_SparseBoard);
BENCHMARK(BM_HasMove_FreshBoard);
BENCHMARK(BM_HasMove_SparseBoard);
BENCHMARK(BM_HasMove_StuckFullBoard);
BENCHMARK(BM_Compaction_RowLeft);
