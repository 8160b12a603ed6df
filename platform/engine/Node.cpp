// Scene-graph node.
#include "Node.h"

#include "Action.h"
#include "Input.h"
#include "Renderer.h"
#include "Ticker.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// Shared by all parents and raised on each insertion, so a node that is taken out and added again
// sorts after its siblings of equal z.
unsigned nextArrival = 0;
// Actions of one node are stepped from this snapshot; stepping is never re-entered.
std::vector<RefPtr<Action>>& actionScratch() {
    static std::vector<RefPtr<Action>> v;
    return v;
}
} // namespace

RefPtr<Node> Node::create() { return initNode(new Node()); }
RefPtr<Layer> Layer::create() { return initNode(new Layer()); }
RefPtr<Scene> Scene::create() { return initNode(new Scene()); }

// Children, the listener and actions refer back to this node weakly: they read null by now.
Node::~Node() = default;

Node* TouchListener::owner() const { return owner_.get(); }

void Node::addChild(RefPtr<Node> child) {
    if (!child) return;
    // Read before the call: the move into the parameter could otherwise empty `child` first.
    const int z = child->localZ_;
    insertChild(std::move(child), z);
}

void Node::addChild(RefPtr<Node> child, int localZ) { insertChild(std::move(child), localZ); }

void Node::addChild(RefPtr<Node> child, int localZ, std::string name) {
    if (!child) return;
    child->name_ = std::move(name);
    insertChild(std::move(child), localZ);
}

void Node::insertChild(RefPtr<Node> child, int z) {
    if (!child) return;
    assert(!child->parent_ && "node already has a parent");
    assert(child.get() != this);
    // With asserts compiled out, a child that still has a parent moves over and keeps its actions.
    if (child->parent_) child->removeFromParent(Cleanup::KeepActions);
    Node* c = child.get();
    c->parent_ = this;
    c->localZ_ = z;
    c->arrival_ = ++nextArrival;
    children_.push_back(std::move(child));
    childrenDirty_ = true;
    // Comes last, because onEnter takes the ticker from the parent. Under a parent that is not
    // running, the child enters later, in the parent's own onEnter.
    if (running_) c->onEnter();
}

void Node::removeFromParent(Cleanup how) {
    if (parent_) parent_->removeChild(this, how);
}

void Node::removeChild(Node* child, Cleanup how) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, how);
            return;
        }
    }
}

void Node::detachChild(size_t index, Cleanup how) {
    // Keeps the child alive through its hooks and the erase, even if the list held the last
    // reference.
    RefPtr<Node> keep = children_[index];
    if (keep->running_) keep->onExit();
    if (how == Cleanup::StopActions) keep->cleanup();
    // The leave hook may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), keep);
    if (it != children_.end()) children_.erase(it);
    // Cleared only after the hooks, so onExit and cleanup can still reach the parent.
    keep->parent_ = nullptr;
}

void Node::removeAllChildren(Cleanup how) {
    std::vector<RefPtr<Node>> old;
    // The hooks run over a list of our own, so they may change children_ freely; a child they add
    // here stays.
    old.swap(children_);
    for (RefPtr<Node>& c : old) {
        if (c->running_) c->onExit();
        if (how == Cleanup::StopActions) c->cleanup();
        c->parent_ = nullptr;
    }
}

// Looks at direct children only. Among equal names the first in the current list order wins, and
// that order can change when the children are sorted.
Node* Node::child(std::string_view name) const {
    for (const RefPtr<Node>& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "/A//B/" finds the same node as "A/B", and an empty path
        // gives this node itself.
        if (!part.empty()) {
            at = at->child(part);
            if (!at) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(at);
}

// The rightmost factor acts on a point first. With position (100, 50), scale 2, anchor (0.5, 0.5)
// and size 20 x 10, the local origin goes to (-10, -5), then (-20, -10), then (80, 40). Steps that
// would change nothing are left out.
Affine Node::nodeToParent() const {
    Affine m = Affine::translation(position_.x, position_.y);
    if (rotation_ != 0) m = m * Affine::rotationCw(rotation_);
    if (scaleX_ != 1 || scaleY_ != 1) m = m * Affine::scaling(scaleX_, scaleY_);
    const Vec2 a{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    if (a.x != 0 || a.y != 0) m = m * Affine::translation(-a.x, -a.y);
    return m;
}

Affine Node::nodeToWorld() const {
    Affine m = nodeToParent();
    for (const Node* p = parent(); p; p = p->parent())
        m = p->nodeToParent() * m;
    return m;
}

Affine Node::worldToNode() const { return nodeToWorld().inverse(); }

Rect Node::boundingBox() const {
    return nodeToParent().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

bool Node::isShownInTree() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->visible_) return false;
    return true;
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) return;
    localZ_ = z;
    // Only marks the order stale, so a caller walking the children is not disturbed. arrival_
    // stays, so a node that returns to its former z also returns to its former place among equals.
    if (parent_) parent_->childrenDirty_ = true;
    changed();
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) return;
    childrenDirty_ = false;
    // Insertion sort: stable, allocation-free, and fast on the nearly sorted lists we have.
    auto before = [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->localZ_ < b->localZ_ || (a->localZ_ == b->localZ_ && a->arrival_ < b->arrival_);
    };
    for (size_t i = 1; i < children_.size(); ++i) {
        RefPtr<Node> v = std::move(children_[i]);
        size_t j = i;
        while (j > 0 && before(v, children_[j - 1])) {
            children_[j] = std::move(children_[j - 1]);
            --j;
        }
        children_[j] = std::move(v);
    }
}

void Node::onEnter() {
    // The scene's ticker comes from the stage; everyone else's from the parent.
    if (Node* p = parent()) ticker_ = p->ticker_;
    // Set before the children are walked: insertChild looks at it to decide whether a child added
    // by a hook enters at once. The walk then skips that child, as it is already running.
    running_ = true;
    updateTickerMembership();
    RedrawMark::raise(); // a node joins the shown scene
    // Index walk: an enter hook may add children (they enter when added).
    for (size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        if (!c->running_) c->onEnter();
    }
}

void Node::onExit() {
    // Leaving the ticker drops its reference; the caller's may be the only one left.
    RefPtr<Node> keep(this);
    for (size_t i = children_.size(); i-- > 0;) {
        // A child's leave hook may have shortened the list since the index was chosen.
        if (i >= children_.size()) continue;
        RefPtr<Node> c = children_[i];
        if (c->running_) c->onExit();
    }
    // Must precede running_ = false, since changed() does nothing on a node that is not running.
    changed(); // a node leaves the shown scene
    running_ = false;
    ticker_ = nullptr;
    // Without a ticker this drops the registration, but the actions and the update flag stay. That
    // is how a node detached with KeepActions picks them up again on its next onEnter.
    updateTickerMembership();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    for (size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        c->cleanup();
    }
}

void Node::runAction(RefPtr<Action> action) {
    if (!action) return;
    actions_.push_back(action);
    action->start(this);
    // Off stage there is no ticker yet; the action then waits in the list until onEnter registers
    // the node.
    updateTickerMembership();
}

void Node::stopAllActions() {
    if (actions_.empty()) return;
    std::vector<RefPtr<Action>> old;
    // Emptied before the stops, so an action started from within stop() lands in the fresh list
    // and survives.
    old.swap(actions_);
    for (RefPtr<Action>& a : old)
        a->stop();
    updateTickerMembership();
}

void Node::stepActions(float dt) {
    RefPtr<Node> keepSelf(this);
    auto& scratch = actionScratch();
    // An action added during this step is not in the snapshot and first advances in the next one.
    scratch.assign(actions_.begin(), actions_.end());
    for (RefPtr<Action>& a : scratch) {
        if (a->target() != this) continue; // stopped meanwhile
        a->advance(dt);
        // The target is checked again because advance() may itself have stopped the action.
        if (a->isDone() && a->target() == this) {
            auto it = std::find(actions_.begin(), actions_.end(), a);
            if (it != actions_.end()) actions_.erase(it);
            a->stop();
        }
    }
    // Lets go of the finished actions but keeps the capacity for the next node.
    scratch.clear();
    updateTickerMembership();
}

void Node::scheduleUpdate(StepPace pace) {
    updateScheduled_ = true;
    updateKeepsAwake_ = pace == StepPace::EveryFrame;
    updateTickerMembership();
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_) return;
    updateScheduled_ = false;
    updateTickerMembership();
}

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

void Node::updateTickerMembership() {
    // A node is registered only while it has both a ticker and work to do. Whatever changes
    // ticker_, actions_ or updateScheduled_ must call this afterwards; repeated calls cost one
    // comparison.
    Ticker* const want = updateScheduled_ || !actions_.empty() ? ticker_ : nullptr;
    if (want == registeredIn_) return;
    if (registeredIn_) registeredIn_->remove(this);
    registeredIn_ = want;
    if (want) want->add(this);
}

void Node::setTouchListener(RefPtr<TouchListener> listener) {
    // The old listener is released first, so setting the same one again still ends with this node
    // as its owner.
    if (touchListener_) touchListener_->owner_ = nullptr;
    touchListener_ = std::move(listener);
    if (touchListener_) touchListener_->owner_ = this;
}

namespace {

// While set, draws are skipped until this node is reached (its picture hides everything before).
const Node* hiddenUntil = nullptr;

bool whollyOutside(const Affine& m, Size content, Size frame) {
    // A frame without a size rules nothing out.
    if (frame.width <= 0 || frame.height <= 0) return false;
    const Rect box = m.applyToRect({0, 0, content.width, content.height});
    // Touching an edge counts as outside: in a frame 800 wide, a box from x = 800 to 850 is
    // skipped. Only the content rectangle is tested, so whatever draw() paints beyond it is
    // skipped along with it.
    return box.maxX() <= 0 || box.maxY() <= 0 || box.minX() >= frame.width || box.minY() >= frame.height;
}

} // namespace

void Node::visit(Renderer& renderer, const Affine& parentToFrame, const Node* hiddenBefore) {
    // `hiddenBefore` must be reached by this walk; otherwise the mark stays set to the end and
    // nothing is drawn.
    hiddenUntil = hiddenBefore;
    visitOrdered(renderer, parentToFrame);
    hiddenUntil = nullptr;
}

void Node::visitOrdered(Renderer& renderer, const Affine& parentToFrame) {
    if (!visible_) return;
    sortChildrenIfNeeded();
    const Affine m = parentToFrame * nodeToParent();
    size_t i = 0;
    // Children with negative z draw behind their parent.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
        children_[i]->visitOrdered(renderer, m);
    // Cleared before the test below, so the covering node itself is drawn. Children are visited
    // even when their parent's draw is skipped, as they may lie elsewhere in the frame.
    if (hiddenUntil == this) hiddenUntil = nullptr;
    if (!hiddenUntil && !whollyOutside(m, contentSize_, renderer.frameSize())) draw(renderer, m);
    for (; i < children_.size(); ++i)
        children_[i]->visitOrdered(renderer, m);
}

// Walks in the same order as visitOrdered, and later finds replace earlier ones. The two walks
// must stay in step, or visit() would skip pictures that are still in view.
const Node* Node::lastOpaqueCover(const Affine& parentToFrame, Size frame) {
    if (!visible_) return nullptr;
    sortChildrenIfNeeded();
    const Affine m = parentToFrame * nodeToParent();
    const Node* last = nullptr;
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
        if (const Node* n = children_[i]->lastOpaqueCover(m, frame)) last = n;
    if (coversFrameOpaquely(m, frame)) last = this;
    for (; i < children_.size(); ++i)
        if (const Node* n = children_[i]->lastOpaqueCover(m, frame)) last = n;
    return last;
}

} // namespace engine
