// Runs per-frame steps and actions of registered nodes. Each frame walks a snapshot of
// reference-held nodes, so a step that removes or destroys nodes never breaks the walk.
#pragma once

#include "Node.h"

#include <vector>

namespace engine {

class Ticker {
public:
    void add(Node* node);
    void remove(Node* node);
    // Per-frame steps first (in registration order), then actions.
    void tick(float dt);
    size_t size() const { return nodes_.size(); }
    // Nodes whose per-frame step is scheduled (running or not), optionally only those `counted`.
    size_t scheduledUpdates() const;
    template <class Pred> size_t scheduledUpdates(Pred counted) const {
        size_t n = 0;
        for (const RefPtr<Node>& node : nodes_)
            n += node->updateScheduled_ && counted(*node);
        return n;
    }

private:
    std::vector<RefPtr<Node>> nodes_;
    std::vector<RefPtr<Node>> snapshot_;
};

} // namespace engine
