// Pause and resume, the new-game popup, the high-score popup, and the exit road to the end of the app.
#include "ScreenFixture.h"

#include "data/DataGlobal.h"

#include <engine/Stage.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

#include <filesystem>

namespace screentest {
namespace {

using ::testing::ElementsAre;

// Drives the pause layer, the popups and the exit dialog by pressing their buttons, then checks
// what each one switches. Four things are watched together: the popup's visibility, the menu
// buttons, the board's touch listener and the clock. The clock stops for a pause and for the exit
// popup, but runs on behind the new-game and high-score popups. Most steps call clearRecords()
// just before a press, so the events and sounds compared afterwards come from that press alone.
engine::Button* button(engine::Node* n) { return dynamic_cast<engine::Button*>(n); }

TEST_F(ScreenTest, PauseStopsTheClockAndResumeGoesOn) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    drive().step(30);
    clearRecords();
    press("Pause");
    EXPECT_THAT(events(), ElementsAre("Touch_Pause", "ShowInterstitial"));
    EXPECT_EQ(paramsOf("ShowInterstitial").at("action_name"), "Pause_KeyBack");
    EXPECT_EQ(effects(), std::vector<std::string>{"click1.wav"});
    EXPECT_TRUE(s.getPauseLayer()->isVisible());
    EXPECT_TRUE(node("PauseLayer/BG0")->isVisible());
    EXPECT_FALSE(menuEnabled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    // Compared exactly after 120 steps: a paused clock must not lose even one frame's time.
    const float frozen = s.timeLeft();
    drive().step(120);
    EXPECT_EQ(s.timeLeft(), frozen);

    clearRecords();
    press("PauseLayer/Resume");
    EXPECT_THAT(events(), ElementsAre("Touch_Resume"));
    EXPECT_FALSE(s.getPauseLayer()->isVisible());
    EXPECT_FALSE(node("PauseLayer/BG0")->isVisible());
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(s.getTouchListener()->isEnabled());
    drive().step(60);
    // 60 steps of 1/60 s take one second off; the tolerance covers the rounding of 60 float
    // subtractions.
    EXPECT_NEAR(s.timeLeft(), frozen - 1.0f, 1e-3f);
}

TEST_F(ScreenTest, AButtonTouchThatEndsElsewhereOnlyClicks) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    clearRecords();
    // Began and Ended are sent apart because tap() takes a single point. The click sound needs
    // only the touch on the button, while the event and the pause need the release there too.
    drive().touch(engine::TouchPhase::Began, drive().centreOf(node("Pause")));
    drive().touch(engine::TouchPhase::Ended, {2, 2});
    EXPECT_EQ(effects(), std::vector<std::string>{"click1.wav"});
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(s.getPauseLayer()->isVisible());
}

TEST_F(ScreenTest, NewGamePopupKeepsTheClockRunningAndCancelGivesBothResumesBack) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    clearRecords();
    press("New");
    EXPECT_THAT(events(), ElementsAre("Touch_NewGame"));
    EXPECT_TRUE(s.getNewGamePopup()->isVisible());
    EXPECT_FALSE(menuEnabled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    // The popup also disables the Resume buttons of two layers that are not in use here. Cancel
    // has to enable both again, or the next pause could not be ended with its own button.
    EXPECT_FALSE(button(node("ReadyLayer/Resume"))->isEnabled());
    EXPECT_FALSE(button(node("PauseLayer/Resume"))->isEnabled());
    const float before = s.timeLeft();
    drive().step(60);
    EXPECT_LT(s.timeLeft(), before) << "the clock runs behind the new-game popup";
    // Pausing is refused while the popup is up.
    s.pauseGame();
    EXPECT_FALSE(s.getPauseLayer()->isVisible());

    clearRecords();
    press("NewGame/Cancel");
    EXPECT_THAT(events(), ElementsAre("Touch_CancelNewGame"));
    EXPECT_FALSE(s.getNewGamePopup()->isVisible());
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(s.getTouchListener()->isEnabled());
    EXPECT_TRUE(button(node("ReadyLayer/Resume"))->isEnabled());
    EXPECT_TRUE(button(node("PauseLayer/Resume"))->isEnabled());
    // So a later pause can be resumed with its own button.
    press("Pause");
    press("PauseLayer/Resume");
    EXPECT_FALSE(s.getPauseLayer()->isVisible());
    EXPECT_TRUE(s.isUpdateScheduled());
}

TEST_F(ScreenTest, ANewClassicGameFromThePopupStartsAfresh) {
    start();
    // Starting in Extend mode with one match makes the reset visible: mode and score must both
    // change, while the 20 points stay as the best Extend score.
    startPlaying(Extend);
    ASSERT_TRUE(matchOnePair());
    press("New");
    // clearRecords() does not touch the log, so the restart is found by comparing counts. The
    // count is taken after the popup opens, which leaves earlier restarts out.
    const size_t restarts = drive().log().count("Restert game");
    clearRecords();
    press("NewGame/Classic");
    EXPECT_THAT(events(), ElementsAre("Touch_New_Classic", "ShowInterstitial"));
    EXPECT_EQ(paramsOf("ShowInterstitial").at("action_name"), "NewGame");
    EXPECT_EQ(drive().log().count("Restert game"), restarts + 1);
    // Fetched after the press, so the checks look at the screen that is current once the new game
    // has begun.
    MainGameScreen& s = screen();
    EXPECT_EQ(s.getListTuvo().size(), 112u);
    EXPECT_EQ(s.gameMode(), Classic);
    EXPECT_EQ(s.level(), 0);
    EXPECT_EQ(s.curScore(), 0);
    EXPECT_EQ(s.timeTotal(), 600.0f);
    EXPECT_EQ(DataGlobal::getInstance()->getBestScoreExtend(), 20);
}

TEST_F(ScreenTest, HighScorePopupShowsTheStoredScores) {
    // The two stored values differ from each other and from the 20 points scored below, so a
    // swapped or wrong source would show.
    start(StartOptions().withStored("BestScores", "4321").withStored("BestScoresExtend", "98765"));
    startPlaying();
    MainGameScreen& s = screen();
    ASSERT_TRUE(matchOnePair()); // the screen's own best (20) is not what the popup shows
    clearRecords();
    press("Top");
    EXPECT_THAT(events(), ElementsAre("Touch_Top"));
    EXPECT_TRUE(s.getHighScorePopup()->isVisible());
    EXPECT_EQ(static_cast<engine::BitmapText*>(node("HighScore/Board/Classic"))->string(), "4321");
    EXPECT_EQ(static_cast<engine::BitmapText*>(node("HighScore/Board/Extend"))->string(), "98765");
    EXPECT_FALSE(menuEnabled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    const float before = s.timeLeft();
    drive().step(30);
    EXPECT_LT(s.timeLeft(), before);

    clearRecords();
    press("HighScore/Board/OK");
    EXPECT_THAT(events(), ElementsAre("Touch_Hide_Top"));
    EXPECT_FALSE(s.getHighScorePopup()->isVisible());
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(s.getTouchListener()->isEnabled());
}

TEST_F(ScreenTest, ExitThenCancelGoesBackToPlay) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    clearRecords();
    press("Exit");
    EXPECT_THAT(events(), ElementsAre("Touch_Exit"));
    EXPECT_TRUE(s.getIsShowExit());
    EXPECT_TRUE(s.getExitPopup()->isVisible());
    // Unlike the new-game popup, this one unschedules the update, which is why the time below
    // stays exactly the same.
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(menuEnabled());
    const float frozen = s.timeLeft();
    drive().step(30);
    EXPECT_EQ(s.timeLeft(), frozen);

    clearRecords();
    press("ExitPopup/Cancel");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(effects(), std::vector<std::string>{"click1.wav"});
    EXPECT_FALSE(s.getIsShowExit());
    EXPECT_FALSE(s.getExitPopup()->isVisible());
    EXPECT_TRUE(s.isUpdateScheduled());
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(s.getTouchListener()->isEnabled());
}

TEST_F(ScreenTest, ExitOkRateAndQuitEndTheAppAndStoreTheBestScore) {
    // keepingData() leaves the folder out of TearDown()'s clean-up; this test reads the settings
    // file itself and then removes the folder.
    start(StartOptions().keepingData());
    startPlaying();
    MainGameScreen& s = screen();
    ASSERT_TRUE(matchOnePair());
    ASSERT_TRUE(matchOnePair());
    // The dialog's nodes are found by their place after the existing children: the message at
    // before + 2, rate at + 3 and quit at + 4. A change in the order in which they are added
    // breaks these lookups.
    const size_t before = s.children().size();
    press("Exit");
    clearRecords();
    press("ExitPopup/OK");
    EXPECT_THAT(events(), ElementsAre("Touch_Exit_OK"));
    EXPECT_TRUE(s.getIsShowRate());
    EXPECT_TRUE(s.getIsShowExit());
    EXPECT_FALSE(s.getExitPopup()->isVisible());
    // Five nodes straight on the screen, above the whole layout.
    ASSERT_EQ(s.children().size(), before + 5);
    engine::Node* rate = s.children()[before + 3].get();
    engine::Node* quit = s.children()[before + 4].get();
    const engine::Size w = s.getWinSize();
    EXPECT_EQ(rate->position(), engine::Vec2(w.width / 2 - 110, w.height / 2 - 70));
    EXPECT_EQ(quit->position(), engine::Vec2(w.width / 2 + 110, w.height / 2 - 70));
    auto* message = dynamic_cast<engine::Label*>(s.children()[before + 2].get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->string(), "Please rate 5 stars to\nmake the game better!");

    clearRecords();
    press(rate);
    EXPECT_THAT(events(), ElementsAre("Touch_RATE_OK"));
    EXPECT_TRUE(s.getIsShowRate()) << "the dialog stays up";

    clearRecords();
    press(quit);
    EXPECT_TRUE(effects().empty()) << "the quit button does not click";
    EXPECT_THAT(events(), ElementsAre("Touch_RATE_Quit"));
    EXPECT_TRUE(drive().stage().endRequested());

    // The engine tears the scene down: the leave hook stores the best score and resets the level.
    const std::string dir = drive().dataDir();
    // Shut down by hand while the driver still exists, because the log is read through it just
    // below.
    engine::Stage::get().shutdown();
    EXPECT_TRUE(drive().log().contains("Restert game"));
    // Two matches at 20 points each.
    EXPECT_EQ(storedValue(dir + "/settings.json", "BestScores"), "40");
    EXPECT_EQ(storedValue(dir + "/settings.json", "Level"), "0");
    // The driver goes before the folder it was given. TearDown() resets the pointer again, which
    // does nothing when it is empty.
    driver_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
} // namespace screentest
