// The splash screen: its three pictures, the logo's bounce, the hand-over at 3.0 s and the 1.0 s fade.
#include "app/AppShell.h"
#include "app/ScreenSflash.h"

#include "screen/MainGameScreen.h"

#include <TestDriver.h>
#include <engine/Stage.h>

#include <gtest/gtest.h>

namespace {

class SplashTest : public ::testing::Test {
protected:
    AppShell app;
    driver::Driver d{app};

    ScreenSflash* splash() {
        engine::Scene* scene = d.stage().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<ScreenSflash*>(scene->children().front().get());
    }
};

TEST_F(SplashTest, BuildsBackgroundRayAndLogoAtTheCentre) {
    ASSERT_TRUE(d.started()) << d.stage().error();
    ScreenSflash* s = splash();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->winSize, d.stage().visibleSize());
    // The backdrop (background, then the ray over it), then the logo, added last: drawn on top.
    ASSERT_EQ(s->childCount(), 2u);
    const engine::Vec2 centre{s->winSize.width / 2, s->winSize.height / 2};
    const auto& kids = s->children();
    auto* backdrop = dynamic_cast<engine::RayBackdrop*>(kids[0].get());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(kids[1].get(), s->logoSprite);
    ASSERT_EQ(backdrop->childCount(), 2u);
    EXPECT_EQ(backdrop->children()[1].get(), s->raySprite);
    for (engine::Node* k : {backdrop->children()[0].get(), backdrop->children()[1].get(), kids[1].get()}) {
        EXPECT_EQ(k->position(), centre);
        EXPECT_EQ(k->localZOrder(), 0);
        auto* sprite = dynamic_cast<engine::Sprite*>(k);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->hasImage()); // the three images ship with the game
    }
    EXPECT_EQ(backdrop->children()[0]->scaleX(), 4.0f);
    EXPECT_EQ(s->raySprite->scaleX(), 4.0f);
    EXPECT_EQ(s->logoSprite->scaleX(), 0.0f);
}

TEST_F(SplashTest, LogoBouncesToTwiceItsSizeInHalfASecond) {
    ASSERT_TRUE(d.started());
    ScreenSflash* s = splash();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->logoSprite->scaleX(), 0.0f); // as the first frame starts
    d.step(1);
    EXPECT_LT(s->logoSprite->scaleX(), 0.05f);
    d.step(28);
    EXPECT_LT(s->logoSprite->scaleX(), 2.0f);
    d.step(1); // 0.5 s
    EXPECT_EQ(s->logoSprite->scaleX(), 2.0f);
    EXPECT_EQ(s->logoSprite->scaleY(), 2.0f);
    d.step(60);
    EXPECT_EQ(s->logoSprite->scaleX(), 2.0f);
    // One full turn of the ray every 36 s: 1.5 s so far.
    EXPECT_NEAR(s->raySprite->rotation(), 15.0f, 0.01f);
}

TEST_F(SplashTest, GameScreenIsBuiltAtThreeSecondsAndFadesInOverOne) {
    ASSERT_TRUE(d.started());
    ScreenSflash* s = splash();
    ASSERT_NE(s, nullptr);
    d.step(179);
    EXPECT_EQ(MainGameScreen::s_Instance, nullptr);
    EXPECT_FALSE(d.stage().inTransition());
    d.step(1); // 3.0 s
    ASSERT_NE(MainGameScreen::s_Instance, nullptr);
    EXPECT_TRUE(d.stage().inTransition());
    EXPECT_EQ(splash(), s); // the splash stays on screen while it fades out
    d.step(58);
    EXPECT_TRUE(d.stage().inTransition());
    d.step(2); // 4.0 s
    EXPECT_FALSE(d.stage().inTransition());
    engine::Scene* scene = d.stage().runningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->childCount(), 1u);
    EXPECT_EQ(scene->children().front().get(), MainGameScreen::s_Instance);
}

TEST_F(SplashTest, TouchesAndKeysDoNothing) {
    ASSERT_TRUE(d.started());
    ScreenSflash* s = splash();
    d.step(10);
    d.tap({682, 384});
    d.pressKey(engine::KeyCode::Back);
    d.step(10);
    EXPECT_EQ(splash(), s);
    EXPECT_FALSE(d.stage().endRequested());
    EXPECT_EQ(MainGameScreen::s_Instance, nullptr);
}

} // namespace
