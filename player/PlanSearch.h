// The player's plan for a board, searched a slice at a time so that thinking never holds a frame up.
#pragma once

#include "MoveChooser.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace player {

// Depth first over the lines of play, trying first the pairs that keep the most pairs open, never
// visiting a board twice, within a budget of boards looked at. The result does not depend on how
// the search is sliced.
class PlanSearch {
public:
    PlanSearch(const BoardMatrix& start, SlideModel slide, int boardBudget);
    ~PlanSearch();
    PlanSearch(const PlanSearch&) = delete;
    PlanSearch& operator=(const PlanSearch&) = delete;

    // Looks at up to `boards` more boards; true once the search is over.
    bool advance(int boards);
    bool done() const { return done_; }
    // A sequence of pairs that clears the board, or, when the budget ran out or every line of
    // play got stuck, the longest sequence seen. Complete once done().
    const std::vector<PlannedMove>& plan() const { return cleared_ ? path_ : best_; }

private:
    struct Child {
        Move move;
        BoardMatrix board;
    };
    struct Frame {
        BoardMatrix board;
        int tiles = 0;
        std::vector<Child> children; // in scan order of their pairs
        std::vector<uint16_t> order; // the children in the order they are tried
        size_t next = 0;
    };
    enum class Entered { Cleared, Stopped, Seen, Opened };
    Entered enter(const BoardMatrix& m, int tiles);
    void finish(bool cleared);
    std::vector<Child> children(const BoardMatrix& m, int tiles, std::vector<uint16_t>& order);
    int movesAfter(const BoardMatrix& after);
    void noteLine(const PlannedMove* last);

    struct Joined {
        Move move;
        Path path;
    };
    SlideModel slide_;
    int budget_;
    bool done_ = false, cleared_ = false;
    std::vector<Frame> stack_;
    std::vector<Joined> joined_;                // the pairs of the board being expanded, with their lines
    std::unordered_set<uint64_t> seen_;         // hashes of boards expanded
    std::unordered_map<uint64_t, int> counted_; // pairs left on boards counted the slow way
    std::vector<PlannedMove> path_, best_;
};

} // namespace player
