// Touch dispatch order, claiming and swallowing, keys, and callbacks that tear their scene down.
#include "EngineFixture.h"

#include <engine/Input.h>

using namespace engine;

namespace {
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
    scene->addChild(above, 1);
    scene->addChild(below, 0);
    stage().dispatchTouch(TouchPhase::Began, {10, 10});
    stage().dispatchTouch(TouchPhase::Ended, {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"above began", "above ended"}));
}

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
    l->onEnded = [raw](const Touch&) {
        raw->removeFromParent();
        Stage::get().replaceScene(Scene::create());
    };
    screen->setTouchListener(l);
    l.reset();
    scene->addChild(screen);
    screen.reset();
    scene.reset();
    EXPECT_EQ(Screen::alive, 1);
    stage().dispatchTouch(TouchPhase::Began, {1, 1});
    stage().dispatchTouch(TouchPhase::Ended, {1, 1});
    EXPECT_EQ(Screen::alive, 0);
    frames(2);
}

TEST_F(EngineTest, KeysReachKeyboardEnabledRunningNodes) {
    struct Keys : Node {
        std::vector<KeyCode> got;
        void onKeyReleased(KeyCode k) override { got.push_back(k); }
    };
    RefPtr<Keys> on = initNode(new Keys()), off = initNode(new Keys());
    on->setKeyboardEnabled(true);
    on->setVisible(false); // keys do not depend on visibility
    scene->addChild(on);
    scene->addChild(off);
    stage().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(on->got, (std::vector<KeyCode>{KeyCode::Back}));
    EXPECT_TRUE(off->got.empty());
}
