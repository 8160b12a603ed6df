// Ownership, hierarchy, drawing order, lifecycle order and transforms of nodes.
#include "EngineFixture.h"

#include <engine/Node.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records lifecycle calls and counts live instances.
struct Probe : Node {
    // The journal is a plain pointer, so the vector has to outlive every enter and exit of the
    // probe.
    static int alive;
    std::vector<std::string>* journal;
    std::string id;
    Probe(std::vector<std::string>* j, std::string i) : journal(j), id(std::move(i)) { ++alive; }
    ~Probe() override { --alive; }
    // The line is written before the base call, which passes the event on to the children, so a
    // parent's entry stands ahead of theirs.
    void onEnter() override {
        journal->push_back("enter " + id);
        Node::onEnter();
    }
    // Here the base call comes first, so the children have left before the parent writes its line.
    // Swapping the two would turn the expected order round.
    void onExit() override {
        Node::onExit();
        journal->push_back("exit " + id);
    }
    static RefPtr<Probe> make(std::vector<std::string>* j, std::string i) {
        return initNode(new Probe(j, std::move(i)));
    }
};
int Probe::alive = 0;

// Setting a z order only stores it, so the children are sorted first; without that the names could
// come back in the old order.
std::vector<std::string> names(Node* parent) {
    parent->sortChildrenIfNeeded();
    std::vector<std::string> out;
    for (auto& c : parent->children())
        out.push_back(c->name());
    return out;
}

} // namespace

TEST(RefPtr, CountsAndFrees) {
    std::vector<std::string> j;
    {
        RefPtr<Probe> a = Probe::make(&j, "a");
        EXPECT_EQ(a->refCount(), 1);
        RefPtr<Node> b = a;
        EXPECT_EQ(a->refCount(), 2);
        RefPtr<Node> c = std::move(b);
        EXPECT_EQ(a->refCount(), 2);
        c.reset();
        EXPECT_EQ(a->refCount(), 1);
        EXPECT_EQ(Probe::alive, 1);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(SceneGraph, ParentOwnsChildrenAndRemovalFrees) {
    std::vector<std::string> j;
    RefPtr<Node> root = Node::create();
    Probe* raw;
    {
        // The local reference ends with this block, so the root is left as the only owner and the
        // removal below frees the probe. After that raw must not be used again.
        auto p = Probe::make(&j, "p");
        raw = p.get();
        root->addChild(p, 0, "p");
    }
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(root->child("p"), raw);
    raw->removeFromParent();
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(root->childCount(), 0u);
}

TEST(SceneGraph, FindsByPath) {
    RefPtr<Node> root = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create();
    b->addChild(c, 0, "Next");
    a->addChild(b, 0, "Board");
    root->addChild(a, 0, "Win");
    // A path starts at the children of the node asked, not at the node itself, and each part must
    // be a direct child of the one before. So a wrong part in the middle gives null, and so does
    // "Board", a grandchild that is not searched for in depth.
    EXPECT_EQ(root->find("Win/Board/Next"), c.get());
    EXPECT_EQ(root->find("Win/Board"), b.get());
    EXPECT_EQ(root->find("Win/Nope/Next"), nullptr);
    EXPECT_EQ(root->find("Board"), nullptr);
}

TEST(SceneGraph, ZOrderIsStableAndAppliedAtNextSort) {
    RefPtr<Node> root = Node::create();
    for (const char* n : {"a", "b", "c", "d"})
        root->addChild(Node::create(), 0, n);
    // The z values become a 5, b 0, c -1 and d 0, which sorts to c, b, d, a. Once a is back at 0
    // it ties with b and d and stands before them, because it was added first.
    root->child("a")->setLocalZOrder(5);
    root->child("c")->setLocalZOrder(-1);
    // Stored at once, not yet applied.
    EXPECT_EQ(root->children().front()->name(), "a");
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"c", "b", "d", "a"}));
    // Equal z keeps insertion order, also after a node moves back to it.
    root->child("a")->setLocalZOrder(0);
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"c", "a", "b", "d"}));
}

TEST_F(EngineTest, EnterParentFirstLeaveChildrenFirst) {
    std::vector<std::string> j;
    auto parent = Probe::make(&j, "parent");
    parent->addChild(Probe::make(&j, "child"));
    scene->addChild(parent);
    EXPECT_EQ(j, (std::vector<std::string>{"enter parent", "enter child"}));
    j.clear();
    // Dropping the local reference leaves the scene as the only owner, so the removal both runs
    // the exits and frees the two probes.
    Probe* raw = parent.get();
    parent.reset();
    raw->removeFromParent();
    EXPECT_EQ(j, (std::vector<std::string>{"exit child", "exit parent"}));
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(EngineTest, ShutdownRunsLeaveHooksOfTheRunningScene) {
    std::vector<std::string> j;
    scene->addChild(Probe::make(&j, "screen"));
    j.clear();
    // The stage must be the last owner of the scene, or the probe would outlive the shutdown and
    // the count would not reach 0.
    scene.reset();
    // Asked to end beforehand, the loop returns instead of running on without limit.
    stage().end();
    stage().runLoop();
    stage().shutdown();
    EXPECT_EQ(j, (std::vector<std::string>{"exit screen"}));
    EXPECT_EQ(Probe::alive, 0);
}

TEST(Transform, RotatedAndScaledParentsCompose) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90); // clockwise
    parent->setScaleX(2);
    RefPtr<Node> child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    // Local x of the parent is scaled by 2 then turned clockwise: +x points down on screen.
    const Vec2 w = child->toWorldSpace({0, 0});
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 80, 1e-4);
    const Vec2 back = child->toNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST(Transform, BoundingBoxInParentSpace) {
    RefPtr<Node> n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchor({0.5f, 0.5f});
    n->setPosition(100, 50);
    // The anchor in the middle puts the corner half a size away from the position: 100 - 20 = 80
    // and 50 - 10 = 40.
    EXPECT_EQ(n->boundingBox(), Rect(80, 40, 40, 20));
    n->setRotation(90);
    // A quarter turn about the anchor swaps the half sizes: 100 - 10 = 90 and 50 - 20 = 30.
    const Rect r = n->boundingBox();
    EXPECT_NEAR(r.minX(), 90, 1e-4);
    EXPECT_NEAR(r.minY(), 30, 1e-4);
    EXPECT_NEAR(r.size.width, 20, 1e-4);
    EXPECT_NEAR(r.size.height, 40, 1e-4);
    n->setRotation(0);
    // A negative scale swaps the left and right corners, so the box has to be built from the
    // smaller and larger x, or its width would come out as -40.
    n->setScaleX(-1); // mirrored: same box
    EXPECT_EQ(n->boundingBox(), Rect(80, 40, 40, 20));
}
