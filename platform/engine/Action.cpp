// Timed actions. Elapsed time is kept in double and an action ends within a microsecond of its
// duration, so sums of fixed float steps finish on the frame a player would expect.
#include "Action.h"

#include "Node.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Implements the timed actions that animate nodes, and the functions that build them. An action is
// bound to its node by start() and then driven by advance(dt), which returns the part of dt it did
// not use. Sequence and RepeatForever hand that remainder to the next step or turn, so chained
// actions lose no time at the joins. Timed actions only define apply(t), with t running up to 1,
// while TimedAction keeps the clock. clone() gives a fresh, unstarted copy.
constexpr double kEndSlack = 1e-6;

class Delay final : public TimedAction {
public:
    using TimedAction::TimedAction;
    void apply(float) override {}
    RefPtr<Action> clone() const override { return make<Delay>(duration_); }
};

class Call final : public Action {
public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    void start(Node* target) override {
        Action::start(target);
        done_ = false;
    }
    float advance(float dt) override {
        if (!done_) {
            // Set before the call, so that advancing this action again from inside the function
            // does not run it twice.
            done_ = true;
            if (fn_) {
                // The call may stop this action or free its target; keep ourselves alive.
                RefPtr<Action> keep(this);
                auto fn = fn_;
                fn();
            }
        }
        // A call takes no time, so the whole step goes on to what follows.
        return dt;
    }
    bool isDone() const override { return done_; }
    RefPtr<Action> clone() const override { return make<Call>(fn_); }

private:
    std::function<void()> fn_;
    bool done_ = false;
};

class Sequence final : public Action {
public:
    explicit Sequence(std::vector<RefPtr<Action>> steps) : steps_(std::move(steps)) {}
    void start(Node* target) override {
        Action::start(target);
        index_ = 0;
        if (!steps_.empty()) steps_[0]->start(target);
    }
    // Runs as many steps as dt covers. For delay(0.5) followed by rotateBy(1, 90), advance(0.75)
    // ends the delay with 0.25 left over, and the rotation then starts and reaches 22.5 degrees.
    float advance(float dt) override {
        RefPtr<Action> keep(this);
        while (index_ < steps_.size()) {
            Action& cur = *steps_[index_];
            dt = cur.advance(dt);
            if (!target()) return 0; // stopped from inside a step
            if (!cur.isDone()) return 0;
            ++index_;
            // Each step starts only when the one before has ended, so it reads its starting
            // rotation or scale from where that step left the node.
            if (index_ < steps_.size()) steps_[index_]->start(target());
        }
        return dt;
    }
    bool isDone() const override { return index_ >= steps_.size(); }
    void stop() override {
        if (index_ < steps_.size()) steps_[index_]->stop();
        Action::stop();
    }
    RefPtr<Action> clone() const override {
        std::vector<RefPtr<Action>> copies;
        for (const auto& s : steps_)
            copies.push_back(s->clone());
        return make<Sequence>(std::move(copies));
    }

private:
    std::vector<RefPtr<Action>> steps_;
    size_t index_ = 0;
};

class RotateBy final : public TimedAction {
public:
    RotateBy(float d, float deg) : TimedAction(d), delta_(deg) {}
    void start(Node* target) override {
        TimedAction::start(target);
        from_ = target->rotation();
    }
    // Computed from the starting angle each time rather than added up, so rounding does not build
    // up over frames.
    void apply(float t) override { target()->setRotation(from_ + delta_ * t); }
    RefPtr<Action> clone() const override { return make<RotateBy>(duration_, delta_); }

private:
    float delta_, from_ = 0;
};

class ScaleTo final : public TimedAction {
public:
    ScaleTo(float d, float s) : TimedAction(d), to_(s) {}
    void start(Node* target) override {
        TimedAction::start(target);
        fromX_ = target->scaleX();
        fromY_ = target->scaleY();
    }
    void apply(float t) override {
        // Each axis runs from its own starting scale, so uneven scales meet at the target. From 2
        // to 1, t = 0.25 gives 1.75.
        target()->setScaleX(fromX_ + (to_ - fromX_) * t);
        target()->setScaleY(fromY_ + (to_ - fromY_) * t);
    }
    RefPtr<Action> clone() const override { return make<ScaleTo>(duration_, to_); }

private:
    float to_, fromX_ = 1, fromY_ = 1;
};

class RepeatForever final : public Action {
public:
    explicit RepeatForever(RefPtr<Action> inner) : proto_(std::move(inner)) {}
    void start(Node* target) override {
        Action::start(target);
        // Each turn runs on a new copy, so the prototype is never started and holds no progress.
        current_ = proto_->clone();
        current_->start(target);
    }
    // Uses up dt over as many turns as it covers: with a turn of 1 second, advance(2.5) finishes
    // two and leaves the third half done. Whether the target is gone is checked after each turn,
    // since a step may have stopped this action.
    float advance(float dt) override {
        RefPtr<Action> keep(this);
        // A zero-length inner action would loop forever within one frame; bound the turns.
        for (int turns = 0; turns < 1000 && target(); ++turns) {
            dt = current_->advance(dt);
            if (!current_->isDone() || !target()) return 0;
            current_ = proto_->clone();
            current_->start(target());
            if (dt <= 0) return 0;
        }
        return 0;
    }
    bool isDone() const override { return false; }
    void stop() override {
        if (current_) current_->stop();
        Action::stop();
    }
    RefPtr<Action> clone() const override { return make<RepeatForever>(proto_->clone()); }

private:
    RefPtr<Action> proto_, current_;
};

class BounceOut final : public TimedAction {
public:
    explicit BounceOut(RefPtr<Action> inner)
        : TimedAction(0), inner_(std::move(inner)), timed_(dynamic_cast<TimedAction*>(inner_.get())) {
        // The wrapper takes over the inner action's duration and keeps the time itself; the inner
        // clock is not advanced.
        if (timed_) duration_ = timed_->duration();
    }
    void start(Node* target) override {
        TimedAction::start(target);
        // The inner action must be started too, so that it has a target and its starting values
        // before apply() is called on it.
        inner_->start(target);
    }
    void apply(float t) override {
        // Only the progress is bent: at t = 0.5 the inner action is drawn as if at 0.765625.
        if (timed_) timed_->apply(bounceOutCurve(t));
    }
    RefPtr<Action> clone() const override { return make<BounceOut>(inner_->clone()); }

private:
    RefPtr<Action> inner_;
    TimedAction* timed_;
};

} // namespace

void Action::start(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }
Node* Action::target() const { return target_.get(); }

void TimedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

float TimedAction::advance(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // An elapsed time of 0.9999995 counts as the end of a 1 second action. The test for a zero
    // duration also keeps the division below from dividing by 0.
    if (duration_ <= 0 || elapsed_ + kEndSlack >= duration_) {
        // Ending within the slack can leave elapsed_ just short of the duration, so the remainder
        // is held at 0 or more. An action without duration passes on all of dt.
        const double left = duration_ <= 0 ? dt : std::max(0.0, elapsed_ - duration_);
        done_ = true;
        // The last step uses exactly 1, so the node lands on its final value whatever the frame
        // times were.
        apply(1.0f);
        return static_cast<float>(left);
    }
    apply(static_cast<float>(elapsed_ / duration_));
    return 0;
}

// Four parabolas of the same steepness, each reaching 1 where it meets the next, with low points
// at 0.75, 0.9375 and 0.984375 between them. For t = 0.5 the second applies: t becomes about
// -0.04545, its square times 7.5625 is 0.015625, and the result is 0.765625.
float bounceOutCurve(float t) {
    if (t >= 1) return 1;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

RefPtr<Action> delay(float seconds) { return make<Delay>(seconds); }
RefPtr<Action> call(std::function<void()> fn) { return make<Call>(std::move(fn)); }
RefPtr<Action> sequence(std::initializer_list<RefPtr<Action>> steps) {
    return make<Sequence>(std::vector<RefPtr<Action>>(steps));
}
RefPtr<Action> rotateBy(float seconds, float degrees) { return make<RotateBy>(seconds, degrees); }
RefPtr<Action> scaleTo(float seconds, float scale) { return make<ScaleTo>(seconds, scale); }
RefPtr<Action> repeatForever(RefPtr<Action> inner) { return make<RepeatForever>(std::move(inner)); }
RefPtr<Action> bounceOut(RefPtr<Action> inner) { return make<BounceOut>(std::move(inner)); }

} // namespace engine
