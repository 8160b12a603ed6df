// The greedy choice, judged with the game's own path search and slide rules on a copy of the board.
#include "MoveChooser.h"

#include "board/PathSearch.h"
#include "rules/LevelRules.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace player {

namespace {

// The player only looks; nobody needs to hear about the tiles its imagined slide moves.
class IgnoreSlides : public SlideSink {
public:
    void onSlide(BoardPos, BoardPos) override {}
};

bool pathExists(const BoardMatrix& m, BoardPos a, BoardPos b) { return findPath(m, a, b, nullptr); }

} // namespace

SlideModel boardSlideFor(int level) {
    if (levelRuleFor(level) == LevelRule::Static) return {};
    return [level](BoardMatrix& m, BoardPos first, BoardPos second) {
        IgnoreSlides sink;
        rules::updateBoardByLevel(m, level, first, second, sink);
    };
}

std::vector<Move> connectablePairs(const BoardMatrix& m, size_t limit) {
    std::vector<Move> out;
    for (int i = 0; i < kBoardCols * kBoardRows && out.size() < limit; ++i) {
        const BoardPos a(static_cast<float>(i / kBoardRows), static_cast<float>(i % kBoardRows));
        const TypeOfTuvo k = m[a];
        if (k == kNoTuvo) continue;
        for (int j = i + 1; j < kBoardCols * kBoardRows; ++j) {
            const BoardPos b(static_cast<float>(j / kBoardRows), static_cast<float>(j % kBoardRows));
            if (m[b] == k && pathExists(m, a, b)) out.push_back({a, b, 0});
            if (out.size() >= limit) break;
        }
    }
    return out;
}

int countConnectablePairs(const BoardMatrix& m, int limit) {
    return static_cast<int>(connectablePairs(m, static_cast<size_t>(limit)).size());
}

namespace {

// Beyond this many pairs left, a board is safe enough; counting further only costs time.
constexpr int kEnoughMoves = 6;

std::optional<Move> bestOf(const BoardMatrix& m, std::vector<Move> candidates, const SlideModel& slide) {
    std::optional<Move> best;
    for (Move& move : candidates) {
        BoardMatrix after = m;
        after[move.a] = kNoTuvo;
        after[move.b] = kNoTuvo;
        if (slide) slide(after, move.a, move.b);
        move.movesAfter = countConnectablePairs(after, kEnoughMoves);
        bool empty = true;
        for (TypeOfTuvo k : after.cells)
            empty = empty && k == kNoTuvo;
        // Clearing the board is as good as it gets.
        if (empty) move.movesAfter = kTileCount;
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
    if (k == kNoTuvo) return std::nullopt;
    for (int j = 0; j < kBoardCols * kBoardRows; ++j) {
        const BoardPos b(static_cast<float>(j / kBoardRows), static_cast<float>(j % kBoardRows));
        if (!(b == selected) && m[b] == k && pathExists(m, selected, b))
            candidates.push_back({selected, b, 0});
    }
    return bestOf(m, std::move(candidates), slide);
}

namespace {

uint64_t boardHash(const BoardMatrix& m) {
    uint64_t h = 1469598103934665603ull;
    for (TypeOfTuvo k : m.cells) {
        h ^= static_cast<uint64_t>(static_cast<uint32_t>(k));
        h *= 1099511628211ull;
    }
    return h;
}

struct Child {
    Move move;
    BoardMatrix board;
};

// Depth first over the lines of play, trying first the pairs that keep the most pairs open, never
// visiting a board twice, within a budget of boards looked at.
class Planner {
public:
    Planner(const SlideModel& slide, int budget) : slide_(slide), budget_(budget) {}

    std::vector<PlannedMove> run(const BoardMatrix& start) {
        int tiles = 0;
        for (TypeOfTuvo k : start.cells)
            tiles += k != kNoTuvo;
        if (search(start, tiles)) return path_;
        return best_;
    }

private:
    std::vector<Child> children(const BoardMatrix& m, int tiles) {
        --budget_;
        std::vector<Child> out;
        for (Move& mv : connectablePairs(m)) {
            Child c{mv, m};
            c.board[mv.a] = kNoTuvo;
            c.board[mv.b] = kNoTuvo;
            if (slide_) slide_(c.board, mv.a, mv.b);
            c.move.movesAfter = tiles == 2 ? kTileCount : countConnectablePairs(c.board, kEnoughMoves);
            out.push_back(c);
        }
        std::stable_sort(out.begin(), out.end(), [](const Child& x, const Child& y) {
            return x.move.movesAfter > y.move.movesAfter;
        });
        return out;
    }

    void noteLine(const PlannedMove* last) {
        const size_t length = path_.size() + (last ? 1 : 0);
        if (length <= best_.size()) return;
        best_ = path_;
        if (last) best_.push_back(*last);
    }

    // True when the board was cleared along path_.
    bool search(const BoardMatrix& m, int tiles) {
        if (tiles == 0) return true;
        noteLine(nullptr);
        if (budget_ <= 0) return false;
        if (!seen_.insert(boardHash(m)).second) return false;
        for (const Child& c : children(m, tiles)) {
            const PlannedMove step{c.move, m};
            if (c.move.movesAfter == 0 && tiles > 2) {
                noteLine(&step); // a dead end, yet one pair further when every line is one
                continue;
            }
            path_.push_back(step);
            if (search(c.board, tiles - 2)) return true;
            path_.pop_back();
            if (budget_ <= 0) return false;
        }
        return false;
    }

    const SlideModel& slide_;
    int budget_;
    std::unordered_set<uint64_t> seen_;
    std::vector<PlannedMove> path_, best_;
};

} // namespace

std::vector<PlannedMove> planMoves(const BoardMatrix& m, const SlideModel& slide, int nodeBudget) {
    return Planner(slide, nodeBudget).run(m);
}

} // namespace player
