// The notice banner: shown above the scene as the stage's overlay, seen by no touch, gone by itself.
#include "EngineFixture.h"

#include <engine/Input.h>
#include <engine/Log.h>
#include <engine/Notice.h>

namespace {

using Notice = EngineTest;

TEST_F(Notice, StaysItsTimeAboveTheSceneWithoutTakingTouches) {
    int touched = 0;
    engine::RefPtr<engine::Node> below = engine::Node::create();
    // As large as the whole screen, so the node also lies under the banner, where the touch is
    // made later.
    below->setContentSize({1024, 768});
    engine::RefPtr<engine::TouchListener> listener = engine::TouchListener::create();
    // The comma counts the touch first and then returns true, which claims it.
    listener->onBegan = [&](const engine::Touch&) { return ++touched, true; };
    below->setTouchListener(listener);
    scene->addChild(below);

    // Must exist before the notice is shown, or the line it logs would be missed.
    engine::LogCapture log;
    engine::showNotice("Scores will not be saved", "Commons/no-such-font.ttf", 1.0f);
    EXPECT_TRUE(log.contains("notice: Scores will not be saved"));
    ASSERT_NE(stage().overlay(), nullptr);
    EXPECT_EQ(stage().overlay()->name(), "Notice");
    EXPECT_TRUE(stage().overlay()->isRunning());
    // With y growing upwards, a maxY of 768 is the top edge of the screen.
    const engine::Rect banner = stage().overlay()->boundingBox();
    EXPECT_EQ(banner.maxY(), 768) << "across the top";
    EXPECT_EQ(banner.size.width, 1024);

    // The middle of the banner's height is a point both nodes cover; a banner that took touches
    // would leave the count at 0.
    stage().dispatchTouch(engine::TouchPhase::Began, {512, banner.midY()});
    stage().dispatchTouch(engine::TouchPhase::Ended, {512, banner.midY()});
    EXPECT_EQ(touched, 1) << "the touch went through to the scene";

    // 50 frames are 0.83 s and 70 are 1.17 s, one on each side of the one second asked for.
    frames(50); // 5/6 s
    EXPECT_NE(stage().overlay(), nullptr);
    frames(20);
    EXPECT_EQ(stage().overlay(), nullptr) << "gone after its second";
}

} // namespace
