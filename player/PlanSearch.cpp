// The plan search as an explicit stack of boards, so it can stop after any board and go on later.
#include "PlanSearch.h"

#include "PairScan.h"

#include <algorithm>

namespace player {

namespace {

uint64_t boardHash(const BoardMatrix& m) {
    uint64_t h = 1469598103934665603ull;
    for (TypeOfTuvo k : m.cells) {
        h ^= static_cast<uint64_t>(static_cast<uint32_t>(k));
        h *= 1099511628211ull;
    }
    return h;
}

int tilesOn(const BoardMatrix& m) {
    int tiles = 0;
    for (TypeOfTuvo k : m.cells)
        tiles += k != kNoTuvo;
    return tiles;
}

} // namespace

PlanSearch::PlanSearch(const BoardMatrix& start, SlideModel slide, int boardBudget)
    : slide_(std::move(slide)), budget_(boardBudget) {
    seen_.reserve(static_cast<size_t>(std::max(0, boardBudget)));
    switch (enter(start, tilesOn(start))) {
    case Entered::Cleared:
        finish(true);
        break;
    case Entered::Stopped:
    case Entered::Seen:
        finish(false);
        break;
    case Entered::Opened:
        break;
    }
}

PlanSearch::~PlanSearch() = default;

void PlanSearch::finish(bool cleared) {
    done_ = true;
    cleared_ = cleared;
    stack_.clear();
}

// Steps into a board: cleared, out of budget, seen before, or opened with its children to try.
PlanSearch::Entered PlanSearch::enter(const BoardMatrix& m, int tiles) {
    if (tiles == 0) return Entered::Cleared;
    noteLine(nullptr);
    if (budget_ <= 0) return Entered::Stopped;
    if (!seen_.insert(boardHash(m)).second) return Entered::Seen;
    std::vector<uint16_t> order;
    std::vector<Child> kids = children(m, tiles, order);
    stack_.push_back(Frame{m, tiles, std::move(kids), std::move(order), 0});
    return Entered::Opened;
}

bool PlanSearch::advance(int boards) {
    const int stopAt = budget_ - boards;
    while (!done_ && budget_ > stopAt) {
        Frame& f = stack_.back();
        if (f.next == f.children.size()) {
            // Every line from this board is stuck: back to the board before it.
            stack_.pop_back();
            if (stack_.empty()) {
                finish(false);
                break;
            }
            path_.pop_back();
            if (budget_ <= 0) finish(false);
            continue;
        }
        const Child& c = f.children[f.order[f.next++]];
        const PlannedMove step{c.move, f.board};
        if (c.move.movesAfter == 0 && f.tiles > 2) {
            noteLine(&step); // a dead end, yet one pair further when every line is one
            continue;
        }
        path_.push_back(step);
        const BoardMatrix board = c.board; // `f` may move when the stack grows
        switch (enter(board, f.tiles - 2)) {
        case Entered::Cleared:
            finish(true);
            break;
        case Entered::Stopped:
            finish(false);
            break;
        case Entered::Seen:
            path_.pop_back();
            if (budget_ <= 0) finish(false);
            break;
        case Entered::Opened:
            break;
        }
    }
    return done_;
}

std::vector<PlanSearch::Child> PlanSearch::children(const BoardMatrix& m, int tiles,
                                                    std::vector<uint16_t>& order) {
    --budget_;
    joined_.clear();
    forEachConnectablePair(m, [this](BoardPos a, BoardPos b, const Path& path) {
        joined_.push_back({{a, b, 0}, path});
        return true;
    });
    std::vector<Child> out(joined_.size());
    for (size_t i = 0; i < joined_.size(); ++i) {
        Child& c = out[i];
        c.move = joined_[i].move;
        c.board = m;
        c.board[c.move.a] = kNoTuvo;
        c.board[c.move.b] = kNoTuvo;
        if (slide_) slide_(c.board, c.move.a, c.move.b);
        c.move.movesAfter = tiles == 2 ? kTileCount : movesAfter(c.board);
    }
    // Most pairs open first, scan order among equals; boards are large, so they stay where they
    // are and only their indices are sorted.
    order.resize(out.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint16_t>(i);
    std::stable_sort(order.begin(), order.end(), [&out](uint16_t x, uint16_t y) {
        return out[x].move.movesAfter > out[y].move.movesAfter;
    });
    return out;
}

// countConnectablePairs(after, kEnoughMoves), mostly without a search: the lines that joined pairs
// on the board before often still do (a removed pair only opens lines; a slide may close some),
// and enough of them settle the count.
int PlanSearch::movesAfter(const BoardMatrix& after) {
    int sure = 0;
    for (const Joined& j : joined_)
        if (stillJoins(after, j.path) && ++sure >= kEnoughMoves) return kEnoughMoves;
    // The same board is often reached again by taking the same pairs in another order.
    const auto [at, fresh] = counted_.try_emplace(boardHash(after), 0);
    if (fresh) at->second = countConnectablePairs(after, kEnoughMoves);
    return at->second;
}

void PlanSearch::noteLine(const PlannedMove* last) {
    const size_t length = path_.size() + (last ? 1 : 0);
    if (length <= best_.size()) return;
    best_ = path_;
    if (last) best_.push_back(*last);
}

std::vector<PlannedMove> planMoves(const BoardMatrix& m, const SlideModel& slide, int nodeBudget) {
    PlanSearch search(m, slide, nodeBudget);
    while (!search.advance(nodeBudget + 1)) {
    }
    return search.plan();
}

} // namespace player
