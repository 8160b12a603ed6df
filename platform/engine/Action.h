// Timed actions run on a node: delay, call, sequence, rotate, repeat, scale and bounce-out easing.
#pragma once

#include "Ref.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

class Node;

class Action : public RefCounted {
public:
    virtual void start(Node* target);
    // Advances by dt seconds. Returns the part of dt left over once the action has finished, so that
    // sequences and repeats hand it on and timing stays exact under fixed steps.
    virtual float advance(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop();
    // A fresh copy that can run on its own (repeats restart their inner action with it).
    virtual RefPtr<Action> clone() const = 0;
    // Null once stopped, or once the node is gone.
    Node* target() const;

private:
    WeakPtr<Node> target_;
};

// An action with a duration that maps elapsed time to progress 0..1.
class TimedAction : public Action {
public:
    explicit TimedAction(float duration) : duration_(duration) {}
    void start(Node* target) override;
    float advance(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const { return duration_; }
    // Progress t in 0..1 (1 at the end, exactly once).
    virtual void apply(float t) = 0;

protected:
    float duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

RefPtr<Action> delay(float seconds);
RefPtr<Action> call(std::function<void()> fn);
RefPtr<Action> sequence(std::initializer_list<RefPtr<Action>> steps);
RefPtr<Action> rotateBy(float seconds, float degrees);
RefPtr<Action> scaleTo(float seconds, float scale);
RefPtr<Action> repeatForever(RefPtr<Action> inner);
// Wraps a timed action with the bounce-out curve (arrives early, then settles in shrinking bounces).
RefPtr<Action> bounceOut(RefPtr<Action> inner);
float bounceOutCurve(float t);

} // namespace engine
