// Per-frame steps and actions.
#include "Ticker.h"

#include <algorithm>

namespace engine {

void Ticker::add(Node* node) { nodes_.emplace_back(node); }

void Ticker::remove(Node* node) {
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it != nodes_.end()) nodes_.erase(it);
}

size_t Ticker::scheduledUpdates() const {
    return static_cast<size_t>(std::count_if(nodes_.begin(), nodes_.end(),
                                             [](const RefPtr<Node>& n) { return n->updateScheduled_; }));
}

void Ticker::tick(float dt) {
    snapshot_.assign(nodes_.begin(), nodes_.end());
    for (const RefPtr<Node>& n : snapshot_) {
        if (n->inTicker_ && n->updateScheduled_ && n->running_ && !n->paused_) n->update(dt);
    }
    for (const RefPtr<Node>& n : snapshot_) {
        if (n->inTicker_ && !n->actions_.empty() && n->running_ && !n->paused_) n->stepActions(dt);
    }
    // Drop our references only after the walk; a node may be freed here.
    snapshot_.clear();
}

} // namespace engine
