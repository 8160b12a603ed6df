// Touch dispatch order, claiming and swallowing, keys, and callbacks that tear their scene down.
#include "EngineFixture.h"

#include <engine/Input.h>

using namespace engine;

namespace {
// The log is captured by reference, so it must outlive every dispatch that can reach the listener,
// while id and claim are copied into the callbacks. What onBegan returns is the claim: true asks
// for the rest of the touch, false lets it go on to the next listener. Each call leaves one line,
// so a test can compare the whole order of calls at once.
RefPtr<TouchListener> recorder(std::vector<std::string>& log, std::string id, bool claim, bool swallow) {
    auto l = TouchListener::create();
    l->setSwallowTouches(swallow);
    l->onBegan = [&log, id, claim](const Touch&) {
        log.push_back(id + " began");
        return claim;
    };
    l->onEnded = [&log, id](const Touch&) { log.push_back(id + " ended"); };
    return l;
}
} // namespace

TEST_F(EngineTest, TopMostListenerIsAskedFirstAndSwallows) {
    std::vector<std::string> log;
    auto below = Node::create(), above = Node::create();
    below->setTouchListener(recorder(log, "below", true, true));
    above->setTouchListener(recorder(log, "above", true, true));
    // The upper node is added first on purpose: adding order alone would put "below" on top, so
    // the expected log holds only if z order decides who is asked. Both listeners would claim,
    // which makes the absence of "below began" the proof of swallowing.
    scene->addChild(above, 1);
    scene->addChild(below, 0);
    stage().dispatchTouch(TouchPhase::Began, {10, 10});
    stage().dispatchTouch(TouchPhase::Ended, {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"above began", "above ended"}));
}

// From the top down, z 3 is hidden and z 2 is disabled, so neither is even asked. The listener at
// z 1 is asked and returns false; its swallow flag has no effect without a claim, so the touch
// goes on to z 0. The end goes to the claimer alone, hence no "declines ended".
TEST_F(EngineTest, DeclinedOrDisabledOrHiddenListenersPassTheTouchOn) {
    std::vector<std::string> log;
    auto base = Node::create(), declines = Node::create(), disabled = Node::create(), hidden = Node::create();
    base->setTouchListener(recorder(log, "base", true, true));
    declines->setTouchListener(recorder(log, "declines", false, true));
    disabled->setTouchListener(recorder(log, "disabled", true, true));
    disabled->touchListener()->setEnabled(false);
    hidden->setTouchListener(recorder(log, "hidden", true, true));
    hidden->setVisible(false);
    scene->addChild(base, 0);
    scene->addChild(declines, 1);
    scene->addChild(disabled, 2);
    scene->addChild(hidden, 3);
    stage().dispatchTouch(TouchPhase::Began, {1, 1});
    stage().dispatchTouch(TouchPhase::Ended, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"declines began", "base began", "base ended"}));
}

// While one scene fades into the next, a tap reaches neither; once the fade is over the new scene
// takes it.
TEST_F(EngineTest, ATapDuringASceneFadeReachesNoScene) {
    std::vector<std::string> log;
    auto outgoing = Node::create(), incoming = Node::create();
    outgoing->setTouchListener(recorder(log, "outgoing", true, true));
    incoming->setTouchListener(recorder(log, "incoming", true, true));
    scene->addChild(outgoing);
    RefPtr<Scene> next = Scene::create();
    next->addChild(incoming);
    // The fade lasts one second, which is 60 frames of the fixture's clock.
    stage().replaceScene(next, 1.0f);
    int done = 0;
    for (int frame : {1, 30, 58}) { // of 60: the outgoing half, the middle, the incoming half
        // The loop names absolute frames, so each pass advances by the difference: 1, then 29,
        // then 28.
        frames(frame - done);
        done = frame;
        // Without this guard an empty log could also mean that the fade had ended or never begun,
        // and the checks below would prove nothing about it.
        ASSERT_TRUE(stage().inTransition());
        stage().dispatchTouch(TouchPhase::Began, {1, 1});
        stage().dispatchTouch(TouchPhase::Ended, {1, 1});
        EXPECT_TRUE(log.empty()) << "frame " << frame;
        // A refused touch must not stay behind as the active one either.
        EXPECT_FALSE(stage().touchActive());
    }
    // Together with the 58 frames above this makes 88, well past the 60 of the fade.
    frames(30);
    ASSERT_FALSE(stage().inTransition());
    stage().dispatchTouch(TouchPhase::Began, {1, 1});
    stage().dispatchTouch(TouchPhase::Ended, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"incoming began", "incoming ended"}));
}

// A claim does not promise an end: the listener's enabled state counts again when the touch ends,
// so a handler that sets something up in onBegan can't rely on onEnded to undo it.
TEST_F(EngineTest, ListenerDisabledMidTouchGetsNoEnd) {
    std::vector<std::string> log;
    auto n = Node::create();
    n->setTouchListener(recorder(log, "n", true, true));
    scene->addChild(n);
    stage().dispatchTouch(TouchPhase::Began, {1, 1});
    n->touchListener()->setEnabled(false);
    stage().dispatchTouch(TouchPhase::Ended, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"n began"}));
}

namespace {
// Counts its living instances, so a test can tell when a node is freed without touching the freed
// node. The count is shared by the tests below, and each expects it to be back at 0 when its
// dispatch is over.
struct Screen : Layer {
    static int alive;
    Screen() { ++alive; }
    ~Screen() override { --alive; }
};
int Screen::alive = 0;
} // namespace

TEST_F(EngineTest, CallbackThatReplacesItsOwnSceneIsSafe) {
    RefPtr<Screen> screen = initNode(new Screen());
    Screen* raw = screen.get();
    auto l = TouchListener::create();
    l->onBegan = [](const Touch&) { return true; };
    // The callback holds a plain pointer. An owning one would close a circle from node to listener
    // to callback and back to the node, and the count could never fall to 0.
    l->onEnded = [raw](const Touch&) {
        raw->removeFromParent();
        Stage::get().replaceScene(Scene::create());
    };
    screen->setTouchListener(l);
    // From here on the local references are dropped one by one, so that the scene tree alone owns
    // the screen and its listener, and the stage alone keeps the scene. The callback then removes
    // the last owner of the very node whose listener is being run.
    l.reset();
    scene->addChild(screen);
    screen.reset();
    scene.reset();
    EXPECT_EQ(Screen::alive, 1);
    stage().dispatchTouch(TouchPhase::Began, {1, 1});
    stage().dispatchTouch(TouchPhase::Ended, {1, 1});
    EXPECT_EQ(Screen::alive, 0);
    // Two more frames show that the stage goes on with the new, empty scene after the old one was
    // torn down.
    frames(2);
}

// A handler that takes its own node away and replaces the scene, as a screen moving on does: both
// wait for the end of the dispatch, so the handler finishes on a live node in the running scene.
TEST_F(EngineTest, SceneChangesAskedForInAHandlerWaitForItsEnd) {
    // Deriving from Screen keeps the node in the alive count; the extra field gives the handler
    // something of the node's own to write to after the removal.
    struct Marked : Screen {
        int handled = 0;
    };
    RefPtr<Marked> screen = initNode(new Marked());
    Marked* raw = screen.get();
    // The fixture's reference is kept in this test, so this address stays valid to compare with
    // even after the stage has moved on.
    Scene* before = scene.get();
    RefPtr<Scene> next = Scene::create();
    std::vector<std::string> seen;
    auto l = TouchListener::create();
    l->onBegan = [](const Touch&) { return true; };
    l->onEnded = [&, raw](const Touch&) {
        // This reference is taken before the removal, as the parent's may be the last one. Moving
        // it to the stage on the next lines stretches the node's life past the handler's own
        // scope, up to the end of the dispatch.
        RefPtr<Node> kept(raw);
        raw->removeFromParent();
        Stage::get().releaseAfterHandlers(std::move(kept));
        Stage::get().replaceScene(next);
        ++raw->handled; // still the live node: ASan would report a freed one
        // The findings are only noted here and compared after the dispatch, which also shows that
        // the handler ran, and ran once.
        seen.push_back(Stage::get().runningScene() == before ? "old scene runs" : "changed too early");
        seen.push_back(Screen::alive == 1 ? "node alive" : "node freed too early");
    };
    screen->setTouchListener(l);
    l.reset();
    scene->addChild(screen);
    screen.reset();
    stage().dispatchTouch(TouchPhase::Began, {1, 1});
    stage().dispatchTouch(TouchPhase::Ended, {1, 1});
    EXPECT_EQ(seen, (std::vector<std::string>{"old scene runs", "node alive"}));
    EXPECT_EQ(Screen::alive, 0) << "freed once the dispatch was done";
    EXPECT_EQ(stage().runningScene(), next.get());
    EXPECT_TRUE(next->isRunning());

    // Outside any handler a change is carried out at once.
    RefPtr<Scene> third = Scene::create();
    stage().replaceScene(third);
    EXPECT_EQ(stage().runningScene(), third.get());
}

// Asked for by a scheduled update, the change is carried out before the frame is drawn.
TEST_F(EngineTest, ASceneChangeFromAnUpdateIsCarriedOutInTheSameFrame) {
    struct Mover : Node {
        RefPtr<Scene> to;
        void update(float) override {
            if (to) Stage::get().replaceScene(std::move(to));
        }
    };
    RefPtr<Mover> mover = initNode(new Mover());
    RefPtr<Scene> next = Scene::create();
    mover->to = next;
    scene->addChild(mover);
    mover->scheduleUpdate();
    // Read before the step, so the last check can show that exactly one frame was counted: the new
    // scene was already running at the end of the frame whose update asked for it, not one later.
    const uint64_t frame = stage().frameCount();
    frames(1);
    EXPECT_EQ(stage().runningScene(), next.get());
    EXPECT_EQ(stage().frameCount(), frame + 1);
}

TEST_F(EngineTest, KeysReachKeyboardEnabledRunningNodes) {
    struct Keys : Node {
        std::vector<KeyCode> got;
        void onKeyReleased(KeyCode k) override { got.push_back(k); }
    };
    // The two nodes differ in the keyboard switch alone, and "off" never touches it, so its empty
    // list shows that keys have to be asked for.
    RefPtr<Keys> on = initNode(new Keys()), off = initNode(new Keys());
    on->setKeyboardEnabled(true);
    on->setVisible(false); // keys do not depend on visibility
    scene->addChild(on);
    scene->addChild(off);
    stage().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(on->got, (std::vector<KeyCode>{KeyCode::Back}));
    EXPECT_TRUE(off->got.empty());
}
