// Action timing under fixed steps, sequencing, scheduling and the frame animation switch.
#include "EngineFixture.h"

#include <engine/Action.h>

using namespace engine;

namespace {
// Counts its steps and sums their time, so a test can tell a skipped frame from one that came with
// a longer step.
struct Counter : Node {
    int updates = 0;
    float total = 0;
    void update(float dt) override {
        ++updates;
        total += dt;
    }
    static RefPtr<Counter> make() { return initNode(new Counter()); }
};
} // namespace

TEST_F(EngineTest, DelayThenCallFiresOnTheFrameTheDelayEnds) {
    auto n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->runAction(sequence({delay(0.1f), call([&] { ++calls; })}));
    frames(5); // 0.0833 s
    EXPECT_EQ(calls, 0);
    frames(1); // 0.1 s
    EXPECT_EQ(calls, 1);
    frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(EngineTest, SequenceHandsLeftoverTimeOn) {
    auto n = Node::create();
    scene->addChild(n);
    std::vector<double> at;
    // Both delays are whole numbers of frames, 30 and 150, so the second call is due at 3.0 s only
    // if the first part passes its remaining time on.
    n->runAction(sequence({delay(0.5f), call([&] { at.push_back(stage().gameTime()); }), delay(2.5f),
                           call([&] { at.push_back(stage().gameTime()); })}));
    // Three seconds are 180 frames; one more leaves room for rounding in the summed steps.
    frames(181);
    ASSERT_EQ(at.size(), 2u);
    // The tolerance is far below one frame, about 0.0167 s, so a call that came a frame late would
    // fail.
    EXPECT_NEAR(at[0], 0.5, 1e-3);
    EXPECT_NEAR(at[1], 3.0, 1e-3);
}

TEST_F(EngineTest, BounceOutScaleEndsExactlyAndOvershootsNever) {
    auto n = Node::create();
    scene->addChild(n);
    n->setScale(0);
    n->runAction(bounceOut(scaleTo(0.5f, 2.0f)));
    float maxSeen = 0;
    bool fellBack = false;
    float prev = 0;
    // Thirty frames are the whole 0.5 s. Looking at every frame shows both the dips between
    // bounces and the highest value reached.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        maxSeen = std::max(maxSeen, n->scaleX());
        if (n->scaleX() < prev) fellBack = true;
        prev = n->scaleX();
    }
    EXPECT_FLOAT_EQ(n->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(n->scaleY(), 2.0f);
    EXPECT_LE(maxSeen, 2.0f);
    EXPECT_TRUE(fellBack) << "bounce-out falls back between bounces";
}

TEST_F(EngineTest, RepeatForeverRotationKeepsItsPace) {
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(repeatForever(rotateBy(36, 360)));
    frames(60 * 45); // 45 s: one full turn and a quarter
    // The pace is 10 degrees a second, and the angle is not wrapped at 360. A frame lost where the
    // 36 s turn repeats would be off by about 0.17 degrees, more than the tolerance.
    EXPECT_NEAR(n->rotation(), 450, 0.05);
}

TEST_F(EngineTest, CleanupStopsActionsAndSteps) {
    auto c = Counter::make();
    scene->addChild(c);
    int calls = 0;
    c->runAction(sequence({delay(0.1f), call([&] { ++calls; })}));
    c->scheduleUpdate();
    frames(2);
    // Only 0.033 s of the delay has passed, so the call is still pending. Putting the node back
    // must revive neither the action nor the step, though the 20 frames run well past 0.1 s.
    c->removeFromParent(Cleanup::StopActions);
    scene->addChild(c);
    frames(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(c->updates, 2);
}

TEST_F(EngineTest, SchedulingTwiceKeepsOneStep) {
    auto c = Counter::make();
    scene->addChild(c);
    c->scheduleUpdate();
    c->scheduleUpdate();
    frames(3);
    EXPECT_EQ(c->updates, 3);
    // One call is enough to stop the step, although it was scheduled twice.
    c->unscheduleUpdate();
    frames(3);
    EXPECT_EQ(c->updates, 3);
    c->scheduleUpdate();
    frames(1);
    EXPECT_EQ(c->updates, 4);
}

TEST_F(EngineTest, PausedOrDetachedNodesDoNotStep) {
    auto c = Counter::make();
    scene->addChild(c);
    c->scheduleUpdate();
    c->pause();
    frames(3);
    EXPECT_EQ(c->updates, 0);
    // Resuming brings the step back without scheduling it again.
    c->resume();
    frames(1);
    EXPECT_EQ(c->updates, 1);
    c->removeFromParent(Cleanup::KeepActions);
    frames(2);
    EXPECT_EQ(c->updates, 1);
}

// A paced loop sleeps on a still screen: only running actions, every-frame steps, drawing owed or
// a transition keep it awake; a step that only follows the others does not.
TEST_F(EngineTest, StillScreenIsOneWithNothingScheduled) {
    frames(2);
    EXPECT_TRUE(stage().isStill());
    auto c = Counter::make();
    scene->addChild(c);
    // Adding the child owes a drawing, so a frame has to pass before the screen can count as
    // still.
    frames(1);
    c->scheduleUpdate(Node::StepPace::WithOthers);
    EXPECT_TRUE(stage().isStill());
    frames(2);
    EXPECT_EQ(c->updates, 2) << "a step that follows the others still runs in every frame";
    // Scheduling again without a pace turns the following step into an every-frame one, which
    // keeps the loop awake.
    c->scheduleUpdate();
    EXPECT_FALSE(stage().isStill());
    c->pause();
    EXPECT_TRUE(stage().isStill()) << "a paused node changes nothing";
    c->resume();
    c->unscheduleUpdate();
    c->runAction(sequence({delay(0.1f), call([] {})}));
    EXPECT_FALSE(stage().isStill());
    frames(8);
    EXPECT_TRUE(stage().isStill()) << "the action ended";
    c->setPosition(3, 4);
    EXPECT_FALSE(stage().isStill()) << "a change is owed a drawing";
    frames(1);
    EXPECT_TRUE(stage().isStill());
    bool busy = true;
    // The hook is asked anew by isStill(), so changing the flag shows at once, with no frame in
    // between.
    stage().setAwakeHook([&busy] { return busy; });
    EXPECT_FALSE(stage().isStill());
    busy = false;
    EXPECT_TRUE(stage().isStill());
    stage().replaceScene(Scene::create(), 0.5f);
    EXPECT_FALSE(stage().isStill()) << "a transition runs";
}

TEST_F(EngineTest, StoppedAnimationRunsNoFramesAndNoTime) {
    auto c = Counter::make();
    scene->addChild(c);
    c->scheduleUpdate();
    frames(2);
    stage().stopAnimation();
    frames(5);
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(stage().frameCount(), 2u);
    stage().startAnimation();
    frames(1);
    EXPECT_EQ(c->updates, 3);
    // The five stopped frames must not be made up for: the next step gets the usual 1/60 s, which
    // makes 3/60 in total.
    EXPECT_NEAR(c->total, 3 / 60.0, 1e-5);
}

TEST_F(EngineTest, ActionThatDestroysItsOwnNodeIsSafe) {
    auto victim = Node::create();
    Node* raw = victim.get();
    scene->addChild(victim);
    // With the test's reference gone, the callback's removal can destroy the node while its own
    // sequence is still running.
    victim.reset();
    raw->runAction(sequence({delay(0.05f), call([raw] { raw->removeFromParent(); })}));
    frames(10);
    EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(EngineTest, FadeReplacesTheSceneAfterItsDuration) {
    auto next = Scene::create();
    std::vector<int> exitFrame;
    struct Exit : Node {
        std::function<void()> f;
        void onExit() override {
            Node::onExit();
            if (f) f();
        }
    };
    RefPtr<Exit> leaver = initNode(new Exit());
    // No frame has run before the fade starts, so the count noted here is also the number of
    // frames completed since then.
    leaver->f = [&] { exitFrame.push_back(static_cast<int>(stage().frameCount())); };
    scene->addChild(leaver);
    stage().replaceScene(next, 1.0f);
    EXPECT_TRUE(next->isRunning()) << "the incoming scene enters at once";
    EXPECT_EQ(stage().runningScene(), scene.get());
    frames(59);
    EXPECT_TRUE(stage().inTransition());
    frames(1);
    EXPECT_FALSE(stage().inTransition());
    EXPECT_EQ(stage().runningScene(), next.get());
    // The old scene must be left exactly once. The noted count is 59 because the frame in progress
    // is not yet counted.
    ASSERT_EQ(exitFrame.size(), 1u);
    EXPECT_EQ(exitFrame[0], 59) << "left during the 60th frame";
}

TEST_F(EngineTest, StepsRunOnlyWhileInTheStagesTreeAndTheTickerLetsALeaverGo) {
    RefPtr<Counter> n = Counter::make();
    n->scheduleUpdate();
    int calls = 0;
    // The delay needs three frames. The five frames outside the tree must not use any of it up, so
    // the call comes on the third frame after the node is added.
    n->runAction(sequence({delay(0.05f), call([&] { ++calls; })}));
    frames(5);
    EXPECT_EQ(n->updates, 0) << "not in the tree yet";
    scene->addChild(n);
    frames(3);
    EXPECT_EQ(n->updates, 3) << "entering the tree hands the node the stage's ticker";
    EXPECT_EQ(calls, 1);

    // The test keeps its own reference to the action so that it can still ask for the target once
    // the node is gone.
    RefPtr<Action> spin = repeatForever(rotateBy(1, 90));
    n->runAction(spin);
    EXPECT_EQ(n->refCount(), 3) << "the test, the scene and the ticker";
    n->removeFromParent(Cleanup::KeepActions); // detached without cleanup: actions and the step stay set
    EXPECT_EQ(n->refCount(), 1) << "the ticker holds only nodes in the tree";
    frames(2);
    EXPECT_EQ(n->updates, 3);
    scene->addChild(n);
    frames(1);
    EXPECT_EQ(n->updates, 4) << "back in the tree, stepping again";
    // Detaching makes the ticker and the scene let go, so the reset that follows drops the last
    // reference and destroys the node. The action must then have a null target, not a dangling
    // one.
    n->removeFromParent(Cleanup::KeepActions);
    n.reset();
    EXPECT_EQ(spin->target(), nullptr) << "the action outlived its node";
}
