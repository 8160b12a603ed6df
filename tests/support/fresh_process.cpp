// Every test of a game-level program starts from the game's start-up state: the singletons are
// reset before each test (and before its fixture is built), whatever order the tests run in.
#include "support/GameReset.h"

#include <gtest/gtest.h>

namespace {

class FreshProcess : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetGameSingletons(); }
};

// Registered before main runs; the listener list owns it.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    return true;
}();

} // namespace
