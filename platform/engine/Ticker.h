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
    // True while a running node has actions or an every-frame step: the loop must not sleep.
    bool wantsEveryFrame() const;
    // Drops every entry (the stage closing); nodes still listed are let go.
    void clear();
    // Nodes whose per-frame step is scheduled, running or not (tests check who ticks).
    std::vector<Node*> scheduledNodes() const;

private:
    std::vector<RefPtr<Node>> nodes_;
    std::vector<RefPtr<Node>> snapshot_;
};

} // namespace engine
