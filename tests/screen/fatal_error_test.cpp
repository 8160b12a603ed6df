// An error that ends the program in the middle of a game ends it the way Quit does: the screen's
// leave hook runs, so what the game keeps is stored, and the exit status is 1.
#include "ScreenFixture.h"

#include <engine/Action.h>
#include <engine/Layout.h>
#include <engine/Stage.h>

#include <cerrno>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace screentest {
namespace {

using FatalError = ScreenTest;

TEST_F(FatalError, ABrokenLayoutMidGameEndsThroughTheLeaveHook) {
    const std::string dir = testing::TempDir() + "fatal-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    start(StartOptions().withDataDir(dir).withStored("Level", "3").withStored("BestScores", "0"));
    startPlaying(Classic);
    ASSERT_TRUE(matchOnePair());
    const int best = screen().bestScore();
    ASSERT_GT(best, 0);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // A popup layout that cannot be loaded, from inside a frame, as at the end of a mode.
        screen().runAction(engine::call([] { engine::loadLayoutOrDie("NoSuchPopup.csb"); }));
        drive().step(2);
        std::_Exit(99); // not reached when the error ends the program
    }
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(storedValue(dir + "/settings.json", "Level"), "0") << "the leave hook reset the level";
    EXPECT_EQ(storedValue(dir + "/settings.json", "BestScores"), std::to_string(best));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace screentest
