// Per-frame steps and actions.
#include "Ticker.h"

#include <algorithm>

namespace engine {

// Holds a reference to each registered node and steps them in two passes per tick, updates before
// actions. Both passes walk one copy of the list, so a node added during a tick waits for the
// next. Each node is checked again right before its step, because an earlier step may have removed
// or paused it.
void Ticker::add(Node* node) { nodes_.emplace_back(node); }

void Ticker::remove(Node* node) {
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it != nodes_.end()) nodes_.erase(it);
}

std::vector<Node*> Ticker::scheduledNodes() const {
    std::vector<Node*> out;
    for (const RefPtr<Node>& n : nodes_)
        if (n->updateScheduled_) out.push_back(n.get());
    return out;
}

bool Ticker::wantsEveryFrame() const {
    for (const RefPtr<Node>& n : nodes_) {
        if (n->registeredIn_ != this || !n->running_ || n->paused_) continue;
        if (!n->actions_.empty() || (n->updateScheduled_ && n->updateKeepsAwake_)) return true;
    }
    return false;
}

void Ticker::clear() {
    std::vector<RefPtr<Node>> old;
    // Emptied before the references go, so a node destroyed with old that reaches back to this
    // ticker finds an empty list.
    old.swap(nodes_);
    for (const RefPtr<Node>& n : old)
        if (n->registeredIn_ == this) n->registeredIn_ = nullptr;
}

void Ticker::tick(float dt) {
    snapshot_.assign(nodes_.begin(), nodes_.end());
    for (const RefPtr<Node>& n : snapshot_) {
        if (n->registeredIn_ == this && n->updateScheduled_ && n->running_ && !n->paused_) n->update(dt);
    }
    for (const RefPtr<Node>& n : snapshot_) {
        if (n->registeredIn_ == this && !n->actions_.empty() && n->running_ && !n->paused_)
            n->stepActions(dt);
    }
    // Drop our references only after the walk; a node may be freed here.
    snapshot_.clear();
}

} // namespace engine
