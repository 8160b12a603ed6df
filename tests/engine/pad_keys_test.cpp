// A controller's buttons and stick as keys: which key each stands for, the stick's dead zone and
// its hold between two directions, and the repeat of a held arrow on the time given.
#include <engine/GamePad.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Recorder {
    std::vector<std::string> log;
    PadKeys keys{[this](KeyCode key, KeyPhase phase) {
        const char* what = phase == KeyPhase::Pressed ? "down" : phase == KeyPhase::Repeated ? "again" : "up";
        log.push_back(std::to_string(int(key)) + " " + what);
    }};
    static std::string entry(KeyCode key, const char* what) { return std::to_string(int(key)) + " " + what; }
};

TEST(PadKeys, EachButtonIsItsKeyAndTheOthersAreNone) {
    const struct {
        PadButton button;
        KeyCode key;
    } table[] = {
        {PadButton::A, KeyCode::Enter},           {PadButton::B, KeyCode::Back},
        {PadButton::Start, KeyCode::P},           {PadButton::LeftShoulder, KeyCode::BackTab},
        {PadButton::RightShoulder, KeyCode::Tab}, {PadButton::DpadUp, KeyCode::Up},
        {PadButton::DpadDown, KeyCode::Down},     {PadButton::DpadLeft, KeyCode::Left},
        {PadButton::DpadRight, KeyCode::Right},   {PadButton::X, KeyCode::Unknown},
        {PadButton::Y, KeyCode::Unknown},         {PadButton::Back, KeyCode::Unknown},
        {PadButton::Guide, KeyCode::Unknown},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(int(row.button));
        EXPECT_EQ(keyForPadButton(row.button), row.key);
        if (row.key != KeyCode::Unknown) {
            EXPECT_EQ(padButtonForKey(row.key), row.button);
        }
        Recorder r;
        r.keys.button(row.button, true);
        r.keys.button(row.button, false);
        if (row.key == KeyCode::Unknown)
            EXPECT_TRUE(r.log.empty());
        else
            EXPECT_EQ(r.log, (std::vector<std::string>{Recorder::entry(row.key, "down"),
                                                       Recorder::entry(row.key, "up")}));
    }
    EXPECT_FALSE(padButtonForKey(KeyCode::F11));
}

TEST(PadKeys, AHeldArrowRepeatsAfterTheDelayAtTheInterval) {
    Recorder r;
    r.keys.button(PadButton::DpadDown, true);
    int repeats = 0;
    for (int step = 1; step <= 57; ++step) { // 0.95 s in sixtieths
        r.keys.advance(1.0 / 60);
        repeats = int(r.log.size()) - 1;
        if (step == 23) {
            EXPECT_EQ(repeats, 0) << "not before 0.4 s";
        }
    }
    EXPECT_EQ(repeats, 6) << "at 0.4, 0.5, ... 0.9 s";
    r.keys.advance(5); // a frame of five seconds: one repeat, not fifty
    EXPECT_EQ(int(r.log.size()) - 1, 7);
    r.keys.button(PadButton::DpadDown, false);
    r.keys.advance(1);
    EXPECT_EQ(r.log.back(), Recorder::entry(KeyCode::Down, "up"));
    EXPECT_FALSE(r.keys.repeating());
    r.keys.button(PadButton::A, true); // only arrows repeat
    r.keys.advance(1);
    EXPECT_EQ(r.log.back(), Recorder::entry(KeyCode::Enter, "down"));
}

TEST(PadKeys, TheStickPicksOneArrowAndHoldsItUntilLetGo) {
    Recorder r;
    const auto right = Recorder::entry(KeyCode::Right, "down"), up = Recorder::entry(KeyCode::Up, "down");
    r.keys.stick(1, {0.45f, 0.2f}); // inside the dead zone
    EXPECT_TRUE(r.log.empty());
    r.keys.stick(1, {0.6f, 0.55f}); // pushed, more to the right than up
    EXPECT_EQ(r.log, (std::vector<std::string>{right}));
    r.keys.stick(1, {0.5f, 0.58f}); // a little more up than right now: no chatter
    r.keys.stick(1, {0.32f, 0.2f}); // eased back, above the let-go share
    EXPECT_EQ(r.log.size(), 1u);
    r.keys.stick(1, {0.1f, 0.9f}); // clearly up
    EXPECT_EQ(r.log, (std::vector<std::string>{right, Recorder::entry(KeyCode::Right, "up"), up}));
    r.keys.stick(2, {-1, 0}); // a second controller's stick is its own
    EXPECT_EQ(r.log.back(), Recorder::entry(KeyCode::Left, "down"));
    r.keys.unplugged(1);
    EXPECT_EQ(r.log[r.log.size() - 2], Recorder::entry(KeyCode::Up, "up"));
    r.keys.stick(1, {0, 0}); // a controller that is gone has nothing left to let go
    r.log.clear();
    r.keys.stick(2, {0, 0});
    EXPECT_EQ(r.log, (std::vector<std::string>{Recorder::entry(KeyCode::Left, "up")}));
}

} // namespace
