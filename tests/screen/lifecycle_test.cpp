// The one screen object: built and set up once, held by its creation reference and its scene, and
// gone (after its leave hook) when destroyed.
#include "ScreenFixture.h"

#include "data/DataGlobal.h"

#include <engine/Stage.h>

namespace screentest {
namespace {

TEST_F(ScreenTest, GetInstanceBuildsOnceAndDestroyLeavesThenFrees) {
    start();
    chooseMode(Classic);
    MainGameScreen* s = MainGameScreen::s_Instance;
    // The creation reference and the scene's (the stopped clock holds none).
    EXPECT_EQ(s->refCount(), 2);
    press("ReadyLayer/Resume");
    ASSERT_TRUE(matchOnePair());
    const int built = DataGlobal::getInstance()->getCountNew();
    EXPECT_EQ(MainGameScreen::getInstance(), s);
    EXPECT_EQ(DataGlobal::getInstance()->getCountNew(), built) << "set up once";

    const size_t restarts = drive().log().count("Restert game");
    engine::Scene* scene = engine::Stage::get().runningScene();
    s->destroy();
    EXPECT_EQ(MainGameScreen::s_Instance, nullptr);
    EXPECT_TRUE(scene->children().empty());
    // The leave hook ran on the way out: level not won, so the stored level is reset and the
    // running best score stored.
    EXPECT_EQ(drive().log().count("Restert game"), restarts + 1);
    EXPECT_EQ(DataGlobal::getInstance()->getBestScore(), 20);

    engine::Stage::get().replaceScene(MainGameScreen::scene());
    ASSERT_NE(MainGameScreen::s_Instance, nullptr);
    EXPECT_EQ(DataGlobal::getInstance()->getCountNew(), built + 1);
    EXPECT_EQ(screen().getListTuvo().size(), 112u);
    EXPECT_EQ(screen().bestScore(), 20);
    drive().step(2);
}

} // namespace
} // namespace screentest
