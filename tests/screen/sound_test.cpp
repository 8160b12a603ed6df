// The sound toggles: one shown at a time, each switching the stored setting and the music; the
// choice survives a restart (the test program is started twice on one data folder).
#include "ScreenFixture.h"

#include "services/SoundManager.h"

#include <engine/Stage.h>
#include <engine/Widgets.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace screentest {
namespace {

using ::testing::ElementsAre;

engine::Button* button(engine::Node* n) { return dynamic_cast<engine::Button*>(n); }

// The shown toggle is usable; `strict` also wants the hidden one disabled (right after set-up or a
// switch; the menu's group switch enables both later, and a hidden button takes no touch anyway).
void expectToggles(engine::Node* on, engine::Node* off, bool soundOn, bool strict) {
    EXPECT_EQ(on->isVisible(), soundOn);
    EXPECT_EQ(off->isVisible(), !soundOn);
    EXPECT_TRUE(button(soundOn ? on : off)->isEnabled() || !strict);
    if (strict) {
        EXPECT_FALSE(button(soundOn ? off : on)->isEnabled());
    }
}

TEST_F(ScreenTest, SoundTogglesSwitchTheSettingAndTheMusic) {
    start();
    startPlaying();
    expectToggles(node("SoundOn"), node("SoundOff"), true, false);
    EXPECT_TRUE(button(node("SoundOn"))->isEnabled());
    EXPECT_EQ(drive().recordedAudio()->currentMusic(), "bgmusic.mp3");

    clearRecords();
    press("SoundOn");
    EXPECT_EQ(effects(), std::vector<std::string>{"click1.wav"}) << "still audible as it is pressed";
    EXPECT_THAT(events(), ElementsAre("Touch_SoundOn"));
    EXPECT_FALSE(engine::Stage::get().settings().getBool("Sound", true));
    EXPECT_EQ(drive().recordedAudio()->currentMusic(), "");
    expectToggles(node("SoundOn"), node("SoundOff"), false, true);

    // Effects are silent now, the toggle's own click included.
    ASSERT_TRUE(matchOnePair());
    clearRecords();
    press("SoundOff");
    EXPECT_TRUE(effects().empty());
    EXPECT_THAT(events(), ElementsAre("Touch_SoundOff"));
    EXPECT_TRUE(engine::Stage::get().settings().getBool("Sound", false));
    EXPECT_EQ(drive().recordedAudio()->currentMusic(), "bgmusic.mp3");
    expectToggles(node("SoundOn"), node("SoundOff"), true, true);
}

TEST_F(ScreenTest, ATouchCancelledOnAToggleOnlyClicks) {
    start();
    startPlaying();
    clearRecords();
    drive().touch(engine::TouchPhase::Began, drive().centreOf(node("SoundOn")));
    drive().touch(engine::TouchPhase::Ended, {2, 2});
    EXPECT_EQ(effects(), std::vector<std::string>{"click1.wav"});
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(engine::Stage::get().settings().getBool("Sound", true));
}

// ---- across a restart

constexpr const char* kPhaseVar = "VORREL_SOUND_PHASE";
constexpr const char* kDirVar = "VORREL_SOUND_DIR";

// Runs this test program again for one phase on the shared folder; "" when that run passed, else
// how it ended (its own failures are on the shared output).
std::string runPhase(const std::string& phase, const std::string& dir) {
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::setenv(kPhaseVar, phase.c_str(), 1);
        ::setenv(kDirVar, dir.c_str(), 1);
        const char* argv[] = {"/proc/self/exe", "--gtest_filter=SoundPhase.Run", nullptr};
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return "waitpid failed";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    if (WIFEXITED(status)) return phase + " exited with " + std::to_string(WEXITSTATUS(status));
    return phase + " ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : -1);
}

TEST(SoundRestart, SwitchedOffSoundStaysOffAfterARestart) {
    std::string dir = (std::filesystem::temp_directory_path() / "vorrel-sound-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    EXPECT_EQ(runPhase("switch-off", dir), "");
    EXPECT_EQ(runPhase("check-off", dir), "");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace

class SoundPhase : public ScreenTest {};

TEST_F(SoundPhase, Run) {
    const char* phase = std::getenv(kPhaseVar);
    const char* dir = std::getenv(kDirVar);
    if (!phase || !dir) GTEST_SKIP() << "only as a child of SoundRestart";
    start(StartOptions().withDataDir(dir));
    if (std::string(phase) == "switch-off") {
        startPlaying();
        press("SoundOn");
        EXPECT_FALSE(engine::Stage::get().settings().getBool("Sound", true));
        return;
    }
    // A new process: nothing plays, "SoundOff" is the toggle shown, effects stay silent.
    expectToggles(node("SoundOn"), node("SoundOff"), false, false);
    EXPECT_EQ(drive().recordedAudio()->currentMusic(), "");
    startPlaying();
    ASSERT_TRUE(matchOnePair());
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(drive().recordedAudio()->currentMusic(), "");
}

} // namespace screentest
