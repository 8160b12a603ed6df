// The scene-graph node: hierarchy, transform, drawing order, lifecycle, actions and per-frame steps.
#pragma once

#include "Action.h"
#include "Geometry.h"
#include "Input.h"
#include "Redraw.h"
#include "Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Renderer;
class Ticker;

// Whether detaching a node also stops the actions and per-frame steps of its subtree.
enum class Cleanup { StopActions, KeepActions };

class Node : public RefCounted {
public:
    static RefPtr<Node> create();
    ~Node() override;

    // Called once after construction by the create() helpers; a subclass builds itself here.
    virtual bool init() { return true; }

    // ---- hierarchy
    void addChild(RefPtr<Node> child);
    void addChild(RefPtr<Node> child, int localZ);
    void addChild(RefPtr<Node> child, int localZ, std::string name);
    // Detaches from the parent.
    void removeFromParent(Cleanup how = Cleanup::StopActions);
    void removeChild(Node* child, Cleanup how = Cleanup::StopActions);
    void removeAllChildren(Cleanup how = Cleanup::StopActions);
    Node* parent() const { return parent_.get(); }
    const std::vector<RefPtr<Node>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Node* child(std::string_view name) const;
    // Slash-separated names from this node: "PopupsLayer/Win/Board/Next". Null when any part is missing.
    Node* find(std::string_view path) const;
    template <class T> T* findAs(std::string_view path) const { return dynamic_cast<T*>(find(path)); }

    // ---- transform
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { changeTo(position_, p); }
    void setPosition(float x, float y) { changeTo(position_, Vec2{x, y}); }
    void setPositionX(float x) { changeTo(position_.x, x); }
    void setPositionY(float y) { changeTo(position_.y, y); }
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a) { changeTo(anchor_, a); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) {
        changeTo(scaleX_, s);
        changeTo(scaleY_, s);
    }
    void setScaleX(float s) { changeTo(scaleX_, s); }
    void setScaleY(float s) { changeTo(scaleY_, s); }
    // Degrees, positive turns clockwise on screen.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { changeTo(rotation_, degrees); }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { changeTo(contentSize_, s); }

    // Local space -> parent space: translate(position) * rotate * scale * translate(-anchor * size).
    Affine nodeToParent() const;
    Affine nodeToWorld() const;
    Affine worldToNode() const;
    Vec2 toNodeSpace(Vec2 world) const { return worldToNode().apply(world); }
    Vec2 toWorldSpace(Vec2 local) const { return nodeToWorld().apply(local); }
    // The content rectangle transformed into the parent's space (axis-aligned).
    Rect boundingBox() const;

    // ---- appearance
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { changeTo(visible_, v); }
    // True when this node and every ancestor are visible.
    bool isShownInTree() const;
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { changeTo(opacity_, o); }
    Color3B color() const { return color_; }
    virtual void setColor(Color3B c) { changeTo(color_, c); }

    // ---- drawing order among siblings: lower first; equal values keep insertion order.
    int localZOrder() const { return localZ_; }
    // Stored now, applied when the parent next sorts (before the next draw or hit test).
    void setLocalZOrder(int z);
    void sortChildrenIfNeeded();

    // ---- lifecycle
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and per-frame steps of this node and its subtree.
    virtual void cleanup();

    // ---- actions (run while the node is running and not paused)
    void runAction(RefPtr<Action> action);
    void stopAllActions();
    size_t runningActionCount() const { return actions_.size(); }

    // ---- per-frame step: update(dt) once per frame while scheduled. Scheduling twice keeps one.
    // Steps and actions run while the node is in a stage's tree: the stage hands its ticker to the
    // scene, and every node entering the tree takes it from its parent.
    virtual void update(float dt) { (void)dt; }
    // EveryFrame keeps the loop waking each frame while the node runs; WithOthers steps in every
    // frame that runs anyway (a step that only follows what other steps and input changed), and
    // lets a still screen sleep.
    enum class StepPace { EveryFrame, WithOthers };
    void scheduleUpdate(StepPace pace = StepPace::EveryFrame);
    void unscheduleUpdate();
    bool isUpdateScheduled() const { return updateScheduled_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- input
    void setTouchListener(RefPtr<TouchListener> listener);
    TouchListener* touchListener() const { return touchListener_.get(); }
    void setKeyboardEnabled(bool on) { keyboardEnabled_ = on; }
    bool isKeyboardEnabled() const { return keyboardEnabled_; }
    virtual void onKeyReleased(KeyCode key) { (void)key; }
    // True when the node used the key; the release of a used key should then be used as well.
    virtual bool onKeyPressed(KeyCode key, KeyRepeat repeat) {
        (void)key;
        (void)repeat;
        return false;
    }

    // ---- drawing: visit() sorts, composes transforms and calls draw() on visible nodes, except
    // those wholly outside the renderer's frame and those drawn before `hiddenBefore` (a node found
    // by lastOpaqueCover, whose picture hides everything drawn before it).
    void visit(Renderer& renderer, const Affine& parentToFrame, const Node* hiddenBefore = nullptr);
    // The last node in drawing order under this one whose own picture covers the whole frame with
    // opaque pixels; null when none does.
    const Node* lastOpaqueCover(const Affine& parentToFrame, Size frame);
    // True when this node's own picture, drawn with `nodeToFrame`, is opaque over all of `frame`.
    virtual bool coversFrameOpaquely(const Affine& nodeToFrame, Size frame) const {
        (void)nodeToFrame;
        (void)frame;
        return false;
    }
    virtual void draw(Renderer& renderer, const Affine& nodeToFrame) {
        (void)renderer;
        (void)nodeToFrame;
    }

protected:
    Node() = default;
    // Something this node draws changed: raises the dirty mark while the node is in the shown scene.
    void changed() const {
        if (running_) RedrawMark::raise();
    }
    template <class T> void changeTo(T& field, const T& value) {
        if (field == value) return;
        field = value;
        changed();
    }

private:
    friend class Ticker;
    friend class Stage;
    void insertChild(RefPtr<Node> child, int z);
    void detachChild(size_t index, Cleanup how);
    void updateTickerMembership();
    void visitOrdered(Renderer& renderer, const Affine& parentToFrame);
    // Advances this node's actions by dt (Ticker only).
    void stepActions(float dt);

    WeakPtr<Node> parent_; // null once detached or once the parent is gone
    std::vector<RefPtr<Node>> children_;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    Size contentSize_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int localZ_ = 0;
    unsigned arrival_ = 0;
    bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    bool updateScheduled_ = false;
    bool updateKeepsAwake_ = true;
    Ticker* ticker_ = nullptr;       // the stage's, while this node is in its tree
    Ticker* registeredIn_ = nullptr; // the ticker that holds this node's entry, if any
    bool keyboardEnabled_ = false;
    std::vector<RefPtr<Action>> actions_;
    RefPtr<TouchListener> touchListener_;
};

// A node meant to be a whole screen or a full-screen part of one.
class Layer : public Node {
public:
    static RefPtr<Layer> create();

protected:
    Layer() = default;
};

// The root of what the stage shows.
class Scene : public Node {
public:
    static RefPtr<Scene> create();

protected:
    Scene() = default;
};

// create() helper for subclasses: adopt a freshly constructed node, then init(); null when init()
// fails. Used inside each class's static create(), which can reach the protected constructor:
//   static RefPtr<Sprite> create() { return initNode(new Sprite()); }
template <class T> RefPtr<T> initNode(T* raw) {
    RefPtr<T> node = adopt(raw);
    if (!node->init()) return nullptr;
    return node;
}

} // namespace engine
