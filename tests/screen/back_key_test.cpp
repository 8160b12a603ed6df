// The back key, row by row: what it closes, opens, pauses and resumes, and the end from the dialog.
#include "ScreenFixture.h"

#include <engine/Stage.h>
#include <engine/Widgets.h>

namespace screentest {
namespace {

using ::testing::ElementsAre;

// Null when the node is not a button. The callers use the result at once, so the path has to name
// a real button.
engine::Button* button(engine::Node* n) { return dynamic_cast<engine::Button*>(n); }

void back(driver::Driver& d) { d.pressKey(engine::KeyCode::Back); }

// The keys of keyboard play are the focus's and never get here (see the keyboard tests).
TEST_F(ScreenTest, AnyOtherKeyIsLoggedOnlyTheBackKeyActs) {
    start();
    startPlaying();
    clearRecords();
    drive().pressKey(engine::KeyCode::Other);
    // One event alone shows that the key was logged but matched no case: in the tests below, each
    // back press adds a second event naming what it did.
    EXPECT_THAT(events(), ElementsAre("Touch_Back"));
    EXPECT_FALSE(screen().getPauseLayer()->isVisible());
    EXPECT_TRUE(effects().empty()) << "the back key plays no sound";
}

TEST_F(ScreenTest, BackFromTheRateDialogEndsTheApp) {
    start();
    startPlaying();
    press("Exit");
    press("ExitPopup/OK");
    // Drops the events of the two presses before it, so the exact list below holds only what the
    // back key caused.
    clearRecords();
    back(drive());
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Quit"));
    EXPECT_TRUE(drive().stage().endRequested());
}

TEST_F(ScreenTest, BackClosesTheNewGamePopupAndGivesBothResumesBack) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    press("New");
    // A real tap on a node that is shown but disabled, so it tests the disabling itself and not
    // just a flag.
    press("Top"); // disabled behind the popup: nothing opens
    EXPECT_FALSE(s.getHighScorePopup()->isVisible());
    clearRecords();
    back(drive());
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_NewGame"));
    EXPECT_FALSE(s.getNewGamePopup()->isVisible());
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(s.getTouchListener()->isEnabled());
    EXPECT_TRUE(s.isUpdateScheduled());
    // Neither overlay is up now, so a Resume left disabled would go unnoticed until its overlay
    // next appeared and could not be left by its button.
    EXPECT_TRUE(button(node("ReadyLayer/Resume"))->isEnabled());
    EXPECT_TRUE(button(node("PauseLayer/Resume"))->isEnabled());
}

TEST_F(ScreenTest, BackClosesTheHighScorePopup) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    press("Top");
    clearRecords();
    back(drive());
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Top"));
    EXPECT_FALSE(s.getHighScorePopup()->isVisible());
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(s.getTouchListener()->isEnabled());
    EXPECT_TRUE(s.isUpdateScheduled());
}

// Over the mode choice the back key toggles the exit popup; closing it puts the screen back exactly
// as it was: popup in place, its buttons usable, and no clock, menu or board behind it.
} // namespace
} // namespace screentest

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Size;
// that is why the test namespaces close and reopen around it. A failing case then reads 1365x768
// and not raw bytes.
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }
} // namespace engine

namespace screentest {
namespace {

class BackOverFirstScreen : public ScreenTest, public ::testing::WithParamInterface<engine::Size> {};

TEST_P(BackOverFirstScreen, TogglesTheExitPopupAndRestoresTheModeChoice) {
    start(StartOptions().withFrame(GetParam()));
    MainGameScreen& s = screen();
    // Taken before any key is pressed, so that closing by the back key and closing by "Cancel" are
    // both compared with the untouched position.
    const engine::Vec2 home = s.getFirstTimePopup()->position();
    EXPECT_EQ(home, engine::Vec2(s.getWinSize().width / 2 - s.getLayoutOffsetX(), s.getWinSize().height / 2));

    clearRecords();
    back(drive());
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Show_Exit"));
    EXPECT_TRUE(s.getIsShowExit());
    EXPECT_TRUE(s.getExitPopup()->isVisible());
    EXPECT_EQ(s.getExitPopup()->localZOrder(), 1000);
    // The mode choice is moved far off the window while the exit popup is up, so closing has to
    // restore its position as well as its two buttons.
    EXPECT_EQ(s.getFirstTimePopup()->position(), engine::Vec2(50000, 50000));
    EXPECT_FALSE(s.getClassicFirstButton()->isEnabled());
    EXPECT_FALSE(s.getExtendFirstButton()->isEnabled());

    clearRecords();
    back(drive());
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Hide_Exit"));
    EXPECT_FALSE(s.getIsShowExit());
    EXPECT_FALSE(s.getExitPopup()->isVisible());
    EXPECT_EQ(s.getFirstTimePopup()->position(), home);
    EXPECT_TRUE(s.getClassicFirstButton()->isEnabled());
    EXPECT_TRUE(s.getExtendFirstButton()->isEnabled());
    // Closing here must not do what resuming play does: there is no board yet, so clock, menu and
    // board touches all stay off.
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(menuEnabled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    // Long enough for a clock started by mistake to show up as a lost game.
    drive().stepSeconds(3);
    EXPECT_FALSE(s.isGameOver());

    // The same with the popup's "Cancel"; then the choice still works.
    back(drive());
    press("ExitPopup/Cancel");
    EXPECT_EQ(s.getFirstTimePopup()->position(), home);
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(menuEnabled());
    // The choice builds a new screen, so s no longer stands for the current one and the next line
    // asks for screen() again.
    chooseMode(Classic);
    EXPECT_EQ(screen().getListTuvo().size(), 112u);
}

// The name generator splits at 1400: 1365 gives "Narrow" and 1536 "Wide". Test names must be
// unique, so another size needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Frames, BackOverFirstScreen,
                         ::testing::Values(engine::Size{1365, 768}, engine::Size{1536, 768}),
                         [](const auto& tested) { return tested.param.width > 1400 ? "Wide" : "Narrow"; });

TEST_F(ScreenTest, BackOverTheReadyOverlayTogglesTheExitPopupWithoutStartingTheLevel) {
    start();
    // Stops at the ready overlay, where startPlaying would go on into the level.
    chooseMode(Classic);
    MainGameScreen& s = screen();
    clearRecords();
    back(drive());
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Show_Exit"));
    EXPECT_FALSE(s.getReadyResumeButton()->isEnabled());
    back(drive());
    EXPECT_TRUE(s.getReadyResumeButton()->isEnabled());
    EXPECT_TRUE(s.getReadyLayer()->isVisible());
    EXPECT_TRUE(s.getIsShowReady());
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(menuEnabled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    drive().step(60);
    // Exact equality works because a clock that never ran has subtracted nothing; a single counted
    // frame would break it.
    EXPECT_EQ(s.timeLeft(), s.timeTotal());

    // With "Cancel" too; the overlay's Resume then starts the level as usual.
    back(drive());
    press("ExitPopup/Cancel");
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(menuEnabled());
    press("ReadyLayer/Resume");
    EXPECT_TRUE(s.isUpdateScheduled());
    EXPECT_TRUE(menuEnabled());
}

TEST_F(ScreenTest, BackPausesPlayAndResumesIt) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    clearRecords();
    back(drive());
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Show_Pause", "ShowInterstitial"));
    // The parameter tells which action asked for the ad; a mode choice, for instance, sends
    // "NewGame" instead.
    EXPECT_EQ(paramsOf("ShowInterstitial").at("action_name"), "Pause_Back");
    EXPECT_TRUE(s.getPauseLayer()->isVisible());
    EXPECT_FALSE(s.isUpdateScheduled());

    clearRecords();
    back(drive());
    // No "ShowInterstitial" this time: pausing asks for an ad, resuming does not.
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Hide_Pause"));
    EXPECT_FALSE(s.getPauseLayer()->isVisible());
    EXPECT_FALSE(node("PauseLayer/BG0")->isVisible());
    EXPECT_TRUE(s.isUpdateScheduled());
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(s.getTouchListener()->isEnabled());
}

TEST_F(ScreenTest, BackOnAWonLevelAsksForAnInterstitialButDoesNotPause) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    playPairsUntil(0);
    // The loop needs a frame after the last pair to notice the empty board and show the win popup.
    drive().step(1);
    ASSERT_TRUE(s.getWinPopup()->isVisible());
    clearRecords();
    back(drive());
    // The same three events as for a real pause, so they do not prove that one happened; the
    // layer's visibility does. The Next button must stay enabled, as it leads on from the won
    // level.
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Show_Pause", "ShowInterstitial"));
    EXPECT_FALSE(s.getPauseLayer()->isVisible());
    EXPECT_TRUE(s.getNextWinButton()->isEnabled());
}

// The exit popup opened by its button during play, then the back key: pause over it, then resume.
TEST_F(ScreenTest, BackWithTheExitPopupUpDuringPlayPausesAndResumes) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    press("Exit");
    clearRecords();
    back(drive());
    // Unlike over the mode choice or the ready overlay, the back key does not close the exit popup
    // here, because play was under way when its button opened it.
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Show_Pause", "ShowInterstitial"));
    EXPECT_TRUE(s.getPauseLayer()->isVisible());
    EXPECT_TRUE(s.getExitPopup()->isVisible());
    clearRecords();
    back(drive());
    EXPECT_THAT(events(), ElementsAre("Touch_Back", "Touch_Back_Hide_Pause"));
    // The clock runs again although the popup is still up: this resume undoes only the pause and
    // leaves the popup and its flag alone.
    EXPECT_TRUE(s.isUpdateScheduled());
    EXPECT_TRUE(s.getExitPopup()->isVisible());
    EXPECT_TRUE(s.getIsShowExit());
}

// A pause taken while the exit popup is up stands when the popup closes; its own Resume goes on.
TEST_F(ScreenTest, CancellingTheExitPopupOverAPauseKeepsThePause) {
    start();
    startPlaying();
    MainGameScreen& s = screen();
    press("Exit");
    back(drive());
    ASSERT_TRUE(s.getPauseLayer()->isVisible());
    // Calls the handler directly with the phase of a finished tap, so no touch has to get past the
    // pause layer to the popup's button.
    s.touchCancel(nullptr, engine::TouchPhase::Ended);
    EXPECT_FALSE(s.getExitPopup()->isVisible());
    EXPECT_FALSE(s.getIsShowExit());
    // Closing the popup normally brings play back, but the pause still holds, so clock, menu and
    // touches wait for the pause's own Resume.
    EXPECT_FALSE(s.isUpdateScheduled());
    EXPECT_FALSE(menuEnabled());
    EXPECT_FALSE(s.getTouchListener()->isEnabled());
    press("PauseLayer/Resume");
    EXPECT_TRUE(s.isUpdateScheduled());
    EXPECT_TRUE(menuEnabled());
}

} // namespace
} // namespace screentest
