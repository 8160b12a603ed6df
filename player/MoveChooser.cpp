// The greedy choice, judged with the game's own path search and slide rules on a copy of the board.
#include "MoveChooser.h"

#include "PairScan.h"

#include "board/PathSearch.h"
#include "rules/LevelRules.h"

#include <algorithm>

namespace player {

namespace {

// The player only looks; nobody needs to hear about the tiles its imagined slide moves.
class IgnoreSlides : public SlideSink {
public:
    void onSlide(BoardPos, BoardPos) override {}
};

bool pathExists(const BoardMatrix& m, BoardPos a, BoardPos b) { return findPath(m, a, b, nullptr); }
} // namespace

// Static levels get an empty function, which bestOf tests before calling. The lambda captures
// level by value, so it stays valid after this call returns.
SlideModel boardSlideFor(int level) {
    if (levelRuleFor(level) == LevelRule::Static) return {};
    return [level](BoardMatrix& m, BoardPos first, BoardPos second) {
        IgnoreSlides sink;
        rules::updateBoardByLevel(m, level, first, second, sink);
    };
}

std::vector<Move> connectablePairs(const BoardMatrix& m, size_t limit) {
    std::vector<Move> out;
    // The callback below adds a pair before it tests the limit, so a limit of 0 would still yield
    // one.
    if (limit == 0) return out;
    forEachConnectablePair(m, [&](BoardPos a, BoardPos b, const Path&) {
        out.push_back({a, b, 0});
        return out.size() < limit;
    });
    return out;
}

int countConnectablePairs(const BoardMatrix& m, int limit) {
    int count = 0;
    if (limit <= 0) return count;
    forEachConnectablePair(m, [&](BoardPos, BoardPos, const Path&) { return ++count < limit; });
    return count;
}

namespace {

std::optional<Move> bestOf(const BoardMatrix& m, std::vector<Move> candidates, const SlideModel& slide) {
    std::optional<Move> best;
    for (Move& move : candidates) {
        // Each candidate is tried on its own copy, so one trial's slide never leaks into the next.
        BoardMatrix after = m;
        after[move.a] = kNoTuvo;
        after[move.b] = kNoTuvo;
        if (slide) slide(after, move.a, move.b);
        // The count stops at kEnoughMoves (6), so boards with 6 and 20 pairs left score the same
        // and scan order decides.
        move.movesAfter = countConnectablePairs(after, kEnoughMoves);
        bool empty = true;
        // A cleared board has no pairs left and would otherwise score 0, just like a stuck one.
        for (TypeOfTuvo k : after.cells)
            empty = empty && k == kNoTuvo;
        // Clearing the board is as good as it gets.
        if (empty) move.movesAfter = kTileCount;
        // Strictly greater, so the earliest candidate wins a tie: scores 4, 6, 6 pick the second.
        if (!best || move.movesAfter > best->movesAfter) best = move;
    }
    return best;
}

} // namespace

std::optional<Move> chooseMove(const BoardMatrix& m, const SlideModel& slide) {
    return bestOf(m, connectablePairs(m), slide);
}

std::optional<Move> choosePartner(const BoardMatrix& m, BoardPos selected, const SlideModel& slide) {
    std::vector<Move> candidates;
    const TypeOfTuvo k = m[selected];
    // An empty cell would otherwise match the other empty cells as its own kind.
    if (k == kNoTuvo) return std::nullopt;
    // Scans the whole board, since a partner may come before the selected cell. Cells run column
    // by column: j = kBoardRows + 2 is column 1, row 2.
    for (int j = 0; j < kBoardCols * kBoardRows; ++j) {
        const BoardPos b(static_cast<float>(j / kBoardRows), static_cast<float>(j % kBoardRows));
        if (!(b == selected) && m[b] == k && pathExists(m, selected, b))
            candidates.push_back({selected, b, 0});
    }
    return bestOf(m, std::move(candidates), slide);
}

} // namespace player
