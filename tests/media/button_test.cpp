// Buttons through the stage's touch dispatch: the four phases, what keeps a touch away (disabled,
// hidden, a touch-enabled panel above), hit-testing under turned and scaled parents, pressed
// zoom, images by state, and a handler that tears down its own screen.
#include "MediaFixture.h"

#include <engine/Widgets.h>

#include <functional>
#include <vector>

using namespace engine;
using namespace media_test;

namespace {

// Checks how a button reacts to touches fed through the stage's dispatch. Tests start a backend,
// place a 40x20 button with makeButton, send phases with touch, and compare what the handler left
// in seen, which gathers across touches until a test clears it. Tests that need another handler
// replace the recording one. The last test reads pixels instead, since the picture for each state
// shows only in a drawn frame.
class Buttons : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        writeSolid("btn.tga", 40, 20, {255, 0, 0, 255});
        writeSolid("btn_on.tga", 40, 20, {0, 0, 255, 255});
        writeSolid("btn_off.tga", 40, 20, {0, 255, 0, 255});
    }
    // A button at design (100, 50), 40x20, that records its phases.
    RefPtr<Button> makeButton(Node* parent) {
        RefPtr<Button> b = Button::create("btn.tga", "btn_on.tga", "btn_off.tga");
        b->setPosition(100, 50);
        // The handler writes into the fixture, so a loop over several cases must clear seen before
        // each one.
        b->setHandler([this](Node*, TouchPhase p) { seen.push_back(touchPhaseName(p)); });
        parent->addChild(b);
        return b;
    }
    void touch(TouchPhase p, Vec2 at) { stage().dispatchTouch(p, at); }
    std::vector<std::string> seen;
};

} // namespace

TEST_F(Buttons, PhasesFollowWhereTheTouchGoes) {
    start(BackendKind::Null);
    using Steps = std::vector<std::pair<TouchPhase, Vec2>>;
    // The button is centred on its position and covers x 80 to 120 and y 40 to 60. So edge (119,
    // 59) is just inside the far corner and off (150, 50) is 30 units past the side.
    const Vec2 on{100, 50}, off{150, 50}, edge{119, 59};
    const struct {
        const char* what;
        Steps steps;
        std::vector<std::string> want;
    } cases[] = {
        {"tap", {{TouchPhase::Began, on}, {TouchPhase::Ended, edge}}, {"began", "ended"}},
        {"released outside",
         {{TouchPhase::Began, on}, {TouchPhase::Moved, off}, {TouchPhase::Ended, off}},
         {"began", "moved", "cancelled"}},
        {"dragged out and back",
         {{TouchPhase::Began, on},
          {TouchPhase::Moved, off},
          {TouchPhase::Moved, on},
          {TouchPhase::Ended, on}},
         {"began", "moved", "moved", "ended"}},
        {"cancelled by the system",
         {{TouchPhase::Began, on}, {TouchPhase::Cancelled, on}},
         {"began", "cancelled"}},
        {"began elsewhere", {{TouchPhase::Began, off}, {TouchPhase::Moved, on}, {TouchPhase::Ended, on}}, {}},
    };
    // One button serves every case, so a press left over from one case would spoil the next; the
    // isPressed check in the loop guards that.
    RefPtr<Button> b = makeButton(scene.get());
    for (const auto& c : cases) {
        seen.clear();
        for (const auto& [phase, at] : c.steps)
            touch(phase, at);
        EXPECT_EQ(seen, c.want) << c.what;
        EXPECT_FALSE(b->isPressed()) << c.what;
    }

    // Disabled while pressed: the touch still ends, as cancelled.
    seen.clear();
    touch(TouchPhase::Began, on);
    // The finger is still on the button when it ends, so only the disabling can turn "ended" into
    // "cancelled".
    b->setEnabled(false);
    touch(TouchPhase::Ended, on);
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(Buttons, DisabledHiddenOrCoveredButtonsTakeNoTouch) {
    start(BackendKind::Null);
    const struct {
        const char* what;
        std::function<void(Button&, Node& screen)> setup;
        bool reacts;
    } cases[] = {
        {"plain", [](Button&, Node&) {}, true},
        {"disabled", [](Button& b, Node&) { b.setEnabled(false); }, false},
        {"hidden", [](Button& b, Node&) { b.setVisible(false); }, false},
        {"inside a hidden parent", [](Button&, Node& screen) { screen.setVisible(false); }, false},
        {"under a touch-enabled panel",
         [](Button&, Node& screen) {
             RefPtr<Panel> p = Panel::create();
             // The panel stays at the origin with its corner anchor, so 200x100 covers the touch
             // at (100, 50).
             p->setContentSize({200, 100});
             p->setTouchEnabled(true);
             // The z of 5 puts the panel above the button, which was added without a z.
             screen.addChild(p, 5);
         },
         false},
        {"under a panel without touch",
         [](Button&, Node& screen) {
             RefPtr<Panel> p = Panel::create();
             // Touch is left at its default here: a panel takes no touches until it is told to.
             p->setContentSize({200, 100});
             screen.addChild(p, 5);
         },
         true},
        {"under a hidden touch-enabled panel",
         [](Button&, Node& screen) {
             RefPtr<Panel> p = Panel::create();
             p->setContentSize({200, 100});
             p->setTouchEnabled(true);
             p->setVisible(false);
             screen.addChild(p, 5);
         },
         true},
        {"over a touch-enabled panel",
         [](Button&, Node& screen) {
             RefPtr<Panel> p = Panel::create();
             p->setContentSize({200, 100});
             p->setTouchEnabled(true);
             screen.addChild(p, -5);
         },
         true},
        {"beside a touch-enabled panel that misses the point",
         [](Button&, Node& screen) {
             RefPtr<Panel> p = Panel::create();
             // Reaches only to x = 50, so the touch at x = 100 passes it by although the panel
             // lies on top.
             p->setContentSize({50, 100});
             p->setTouchEnabled(true);
             screen.addChild(p, 5);
         },
         true},
    };
    for (const auto& c : cases) {
        RefPtr<Layer> screen = Layer::create();
        scene->addChild(screen);
        RefPtr<Button> b = makeButton(screen.get());
        c.setup(*b, *screen);
        seen.clear();
        touch(TouchPhase::Began, {100, 50});
        touch(TouchPhase::Ended, {100, 50});
        // A button that reacts records two phases, began and ended; one that is kept from the
        // touch records none, not even a cancel.
        EXPECT_EQ(seen.size(), c.reacts ? 2u : 0u) << c.what;
        // Without this the button of the "plain" case would stay in the scene and could take the
        // touch meant to find nothing in the next case.
        screen->removeFromParent();
    }
}

TEST_F(Buttons, HitTestingFollowsTurnedAndScaledParents) {
    start(BackendKind::Null);
    // The parent turns 90 degrees clockwise and doubles; the button sits 10 units along its x.
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 50);
    parent->setRotation(90);
    parent->setScale(2);
    scene->addChild(parent);
    RefPtr<Button> b = makeButton(parent.get());
    // Replaces the (100, 50) that makeButton sets, which would count in the parent's turned and
    // doubled space.
    b->setPosition(10, 0);

    // In the parent's space the button is its own 40x20 around (10, 0).
    EXPECT_EQ(b->boundingBox(), Rect(-10, -10, 40, 20));
    // In the world: centre (100, 30); local x runs down the screen, so it spans 40 across, 80 high.
    const Vec2 centre = b->toWorldSpace({20, 10});
    EXPECT_NEAR(centre.x, 100, 1e-4);
    EXPECT_NEAR(centre.y, 30, 1e-4);
    // The button covers x 80 to 120 and y -10 to 70 in the world. The points lie in pairs around
    // those edges: y 68 hits and 72 misses, x 118 hits and 123 misses.
    const struct {
        Vec2 at;
        bool hit;
    } points[] = {
        {{100, 30}, true},  {{100, 68}, true},  {{100, -8}, true},  {{118, 30}, true},
        {{123, 30}, false}, {{100, 72}, false}, {{130, 50}, false}, {{60, 30}, false},
    };
    for (const auto& p : points) {
        // hit() and the dispatch are asked separately, so both must agree on the same transform.
        EXPECT_EQ(b->hit(p.at), p.hit) << p.at.x << "," << p.at.y;
        seen.clear();
        touch(TouchPhase::Began, p.at);
        touch(TouchPhase::Ended, p.at);
        EXPECT_EQ(seen.size(), p.hit ? 2u : 0u) << "tap at " << p.at.x << "," << p.at.y;
    }

    // A node's bounding box in its parent's space, turned a quarter: 40x20 becomes 20x40.
    RefPtr<Node> n = Node::create();
    n->setContentSize({40, 20});
    // A plain node's anchor is its corner; with the centre as anchor the quarter turn keeps the
    // middle at (100, 50), which gives the corner (90, 30).
    n->setAnchor({0.5f, 0.5f});
    n->setPosition(100, 50);
    n->setRotation(90);
    const Rect box = n->boundingBox();
    EXPECT_NEAR(box.minX(), 90, 1e-4);
    EXPECT_NEAR(box.minY(), 30, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
}

TEST_F(Buttons, PressedZoomGrowsWhilePressedAndRestoresTheScale) {
    start(BackendKind::Null);
    RefPtr<Button> b = makeButton(scene.get());
    b->setScale(1.5f);
    b->setPressedZoom(true);
    float during = 0;
    // Reads the scale inside the handler, which shows that the zoom is already applied when
    // "began" is reported.
    b->setHandler([&](Node* sender, TouchPhase p) {
        if (p == TouchPhase::Began) during = sender->scaleX();
    });
    touch(TouchPhase::Began, {100, 50});
    // The zoom multiplies the button's own scale by 1.1: 1.5 becomes 1.65.
    EXPECT_FLOAT_EQ(during, 1.65f);
    EXPECT_FLOAT_EQ(b->scaleY(), 1.65f);
    EXPECT_TRUE(b->isPressed());
    touch(TouchPhase::Moved, {180, 50}); // off the button: back to its size
    EXPECT_FLOAT_EQ(b->scaleX(), 1.5f);
    touch(TouchPhase::Moved, {100, 50});
    EXPECT_FLOAT_EQ(b->scaleX(), 1.65f);
    touch(TouchPhase::Ended, {100, 50});
    // The scale must come back to 1.5 after two zooms in one touch; zooming from the current scale
    // instead of the stored one would drift.
    EXPECT_FLOAT_EQ(b->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(b->scaleY(), 1.5f);
    EXPECT_FALSE(b->isPressed());
}

TEST_F(Buttons, AHandlerMayDestroyItsOwnScreen) {
    start(BackendKind::Null);
    RefPtr<Layer> screen = Layer::create();
    scene->addChild(screen);
    // The RefPtr that makeButton returns dies with this statement, so the screen alone keeps the
    // button alive.
    Button* raw = makeButton(screen.get()).get();
    std::string after;
    raw->setHandler([&](Node* sender, TouchPhase p) {
        if (p != TouchPhase::Ended) return;
        screen->removeFromParent();
        screen.reset(); // the last owner of the screen and its button
        // Replaces the handler while it is running. The next line still uses its captures, so the
        // running function has to outlive this call as well as the button.
        raw->setHandler(nullptr);
        after = sender->name() + "still here"; // the button lives until its handler returns
    });
    touch(TouchPhase::Began, {100, 50});
    touch(TouchPhase::Ended, {100, 50});
    EXPECT_EQ(after, "still here");
    EXPECT_EQ(scene->childCount(), 0u);
    // A later touch finds nothing and touches nothing freed.
    touch(TouchPhase::Began, {100, 50});
    touch(TouchPhase::Ended, {100, 50});
}

TEST_F(Buttons, EachStateDrawsItsOwnImage) {
    start();
    RefPtr<Button> b = makeButton(scene.get());
    // Draws a frame before reading, because a change of state reaches the pixels only when the
    // stage draws.
    auto centre = [&] {
        stage().frame();
        return stage().backend().readPixel(100, 50);
    };
    EXPECT_EQ(centre(), (Color4B{255, 0, 0, 255}));
    touch(TouchPhase::Began, {100, 50});
    EXPECT_EQ(centre(), (Color4B{0, 0, 255, 255}));
    touch(TouchPhase::Ended, {100, 50});
    b->setEnabled(false);
    EXPECT_EQ(centre(), (Color4B{0, 255, 0, 255}));
    // Enabling must bring back the normal image, not the pressed one shown earlier.
    b->setEnabled(true);
    EXPECT_EQ(centre(), (Color4B{255, 0, 0, 255}));
}
