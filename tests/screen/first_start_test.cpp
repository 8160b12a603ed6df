// First start of the app: only the mode choice is offered; a choice builds a fresh screen of that mode.
#include "ScreenFixture.h"

#include "data/DataGlobal.h"

#include <ads/AdsPlugin.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

#include <algorithm>
#include <set>

namespace screentest {
namespace {

using ::testing::ElementsAre;

TEST_F(ScreenTest, FirstScreenOffersOnlyTheModeChoice) {
    start();
    MainGameScreen& s = screen();
    EXPECT_TRUE(s.getFirstTimePopup()->isVisible());
    EXPECT_TRUE(s.getListTuvo().empty());
    EXPECT_FALSE(s.isBoardCreated());
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(s.getIsShowReady());
    EXPECT_FALSE(s.getReadyLayer()->isVisible());
    EXPECT_FALSE(menuEnabled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    EXPECT_FALSE(DataGlobal::getInstance()->getIsFistTime());
    EXPECT_EQ(DataGlobal::getInstance()->getCountNew(), 1);
    EXPECT_EQ(drive().recordedAudio()->currentMusic(), "bgmusic.mp3");

    // The clock never runs behind the mode choice: a long wait loses nothing.
    drive().stepSeconds(5);
    EXPECT_FALSE(s.isGameOver());
    EXPECT_FALSE(s.getLosePopup()->isVisible());
    // Nothing moves and nothing is due: the browser's page may sleep until the player acts.
    EXPECT_TRUE(engine::Stage::get().isStill());
    // Taps on the board area reach no tile and leave no touch log.
    drive().tap({400, 300});
    EXPECT_EQ(drive().log().count("onTouchEnded x: 400.000000, y: 300.000000"), 0u);
    startPlaying();
    EXPECT_FALSE(engine::Stage::get().isStill()) << "the level's clock runs";
}

struct ModeCase {
    GameMode mode;
    const char* event;
    int kinds;
    float timeTotal;
    int reshuffles;
    const char* levels;
    const char* modeWord;
    int countAfter;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.event; }

class ModeChoice : public ScreenTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeChoice, BuildsAFreshScreenOfThatMode) {
    const ModeCase c = GetParam();
    start();
    clearRecords();
    chooseMode(c.mode);

    MainGameScreen& s = screen();
    EXPECT_FALSE(s.getFirstTimePopup()->isVisible()) << "a new screen on the regular path";
    EXPECT_EQ(effects(), std::vector<std::string>{"click1.wav"});
    EXPECT_THAT(events(), ElementsAre(c.event, "ShowInterstitial"));
    EXPECT_EQ(paramsOf("ShowInterstitial").at("action_name"), "NewGame");
    EXPECT_EQ(paramsOf("ShowInterstitial").at("mode_game"), c.mode == Classic ? "Classic" : "Extend");
    EXPECT_TRUE(ads::AdsPlugin::get().isLoading("interstitial") ||
                ads::AdsPlugin::get().isAvailable("interstitial"));

    DataGlobal* data = DataGlobal::getInstance();
    EXPECT_EQ(data->getModeGame(), c.mode);
    EXPECT_EQ(data->getCountNew(), c.countAfter);
    EXPECT_EQ(s.gameMode(), c.mode);
    EXPECT_EQ(s.level(), 0);
    EXPECT_EQ(s.curScore(), 0);
    EXPECT_EQ(s.timeTotal(), c.timeTotal);
    EXPECT_EQ(s.timeLeft(), c.timeTotal);
    EXPECT_EQ(s.moveReset(), c.reshuffles);
    EXPECT_EQ(data->getMoveReset(), c.reshuffles);
    EXPECT_TRUE(s.isBoardCreated());

    // The dealt board: 112 tiles, the highest kind on exactly two of them.
    ASSERT_EQ(s.getListTuvo().size(), 112u);
    int highest = 0, onHighest = 0;
    for (const auto& t : s.getListTuvo())
        highest = std::max(highest, int(t->getType()));
    for (const auto& t : s.getListTuvo())
        onHighest += t->getType() == highest;
    EXPECT_EQ(highest, c.kinds);
    EXPECT_EQ(onHighest, 2);

    // Ready overlay: first level, the mode's word, the even background; the clock stands still.
    EXPECT_TRUE(s.getIsShowReady());
    EXPECT_TRUE(s.getReadyLayer()->isVisible());
    EXPECT_TRUE(node("ReadyLayer/BG0")->isVisible());
    EXPECT_FALSE(node("ReadyLayer/BG1")->isVisible());
    EXPECT_EQ(static_cast<engine::TextWidget*>(node("ReadyLayer/Levels"))->string(), "1");
    EXPECT_EQ(static_cast<engine::TextWidget*>(node("ReadyLayer/Mode"))->string(), c.modeWord);
    EXPECT_EQ(static_cast<engine::TextWidget*>(node("Levels"))->string(), c.levels);
    EXPECT_EQ(static_cast<engine::BitmapText*>(node("Move"))->string(), std::to_string(c.reshuffles));
    EXPECT_EQ(static_cast<engine::BitmapText*>(node("Score"))->string(), "0");
    EXPECT_TRUE(node("BG0")->isVisible());
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(menuEnabled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    drive().stepSeconds(2);
    EXPECT_EQ(s.timeLeft(), c.timeTotal);

    // "Resume" starts the level.
    clearRecords();
    press("ReadyLayer/Resume");
    EXPECT_EQ(effects(), std::vector<std::string>{"click1.wav"});
    EXPECT_THAT(events(), ElementsAre("Touch_Ready"));
    EXPECT_EQ(paramsOf("Touch_Ready").at("mode_game"), c.mode == Classic ? "Classic" : "Extend");
    EXPECT_FALSE(s.getReadyLayer()->isVisible());
    EXPECT_FALSE(node("ReadyLayer/BG0")->isVisible());
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(s.getTouchListener()->isEnabled());
    drive().step(60);
    EXPECT_LT(s.timeLeft(), c.timeTotal);
    EXPECT_LT(s.getTimerBar()->percent(), 100.0f);
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, ModeChoice,
    ::testing::Values(ModeCase{Classic, "Touch_Classic_First", 26, 600.0f, 10, "1/7", "CLASSIC", 2},
                      ModeCase{Extend, "Touch_Extend_First", 38, 630.0f, 18, "1/13", "EXTEND", 2}),
    [](const auto& tested) { return tested.param.mode == Classic ? "Classic" : "Extend"; });

// Leaving the first screen stores its best score: it must be the stored one, not a blank.
TEST_F(ScreenTest, FirstScreenKeepsTheStoredClassicBestScore) {
    start(StartOptions().withStored("BestScores", "1234").withStored("BestScoresExtend", "777"));
    chooseMode(Extend);
    EXPECT_EQ(DataGlobal::getInstance()->getBestScore(), 1234);
    EXPECT_EQ(DataGlobal::getInstance()->getBestScoreExtend(), 777);
    EXPECT_EQ(screen().bestScore(), 777);
    EXPECT_TRUE(drive().log().contains("Restert game"));
    EXPECT_EQ(DataGlobal::getInstance()->getLevel(), 0);
}

TEST_F(ScreenTest, SetUpCounterAfterEachModeChoice) {
    start();
    chooseMode(Classic);
    EXPECT_EQ(DataGlobal::getInstance()->getCountNew(), 2);
    // An Extend choice counts on; a Classic one sets the counter back to 2.
    for (int expected : {3, 4}) {
        press("ReadyLayer/Resume");
        press("New");
        press("NewGame/Extend");
        EXPECT_EQ(DataGlobal::getInstance()->getCountNew(), expected);
    }
    press("ReadyLayer/Resume");
    press("New");
    press("NewGame/Classic");
    EXPECT_EQ(DataGlobal::getInstance()->getCountNew(), 2);
}

} // namespace
} // namespace screentest
