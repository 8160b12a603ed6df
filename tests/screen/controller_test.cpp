// A game controller plays as the keys do: an SDL virtual controller's buttons and stick go through
// SDL's event queue and the engine into the keyboard focus, headless.
#include "ScreenFixture.h"

#include "support/GameReset.h"

#include "screen/KeyboardFocus.h"

#include <engine/Backend.h>
#include <engine/FocusFrame.h>
#include <engine/Stage.h>
#include <engine/Widgets.h>

#include <algorithm>

namespace screentest {
namespace {

using engine::PadButton;

class ControllerTest : public ScreenTest {
protected:
    void SetUp() override {
        resetGameSingletons();
        StartOptions options;
        options.backend = engine::BackendKind::Headless;
        start(options);
        std::string error;
        pad_ = drive().stage().backend().plugVirtualPad(error);
        ASSERT_TRUE(pad_) << error;
    }
    void TearDown() override {
        pad_.reset();
        ScreenTest::TearDown();
    }
    KeyboardFocus& focus() {
        KeyboardFocus* f = screen().keyboardFocus();
        EXPECT_NE(f, nullptr);
        f->refresh();
        return *f;
    }
    // Down in one frame, up in the next: each is one poll of SDL's events.
    void push(PadButton button) {
        pad_->setButton(button, true);
        drive().step(1);
        pad_->setButton(button, false);
        drive().step(1);
    }
    std::string focusName() {
        engine::Button* b = focus().focusedButton();
        return b ? b->name() : "board";
    }
    std::unique_ptr<engine::VirtualPad> pad_;
};

TEST_F(ControllerTest, ButtonsMoveAndPressTheFocusAsTheirKeysDo) {
    // A on the first screen is Enter on CLASSIC, then on the ready screen's PLAY.
    push(PadButton::A);
    drive().step(60); // the new screen fades in
    ASSERT_TRUE(screen().getIsShowReady());
    push(PadButton::A);
    ASSERT_FALSE(screen().getIsShowReady());
    EXPECT_EQ(focusName(), "board");
    EXPECT_TRUE(focus().frame()->isVisible()) << "controller input shows the frame";

    const BoardPos start = focus().cursor(); // the top-left cell
    push(PadButton::DpadRight);
    push(PadButton::DpadRight);
    push(PadButton::DpadDown);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 2, start.row() - 1));
    push(PadButton::DpadLeft);
    push(PadButton::DpadUp);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 1, start.row()));
    push(PadButton::X); // stands for no key
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 1, start.row()));

    // The shoulders go round the board and the menu row as Tab and Shift+Tab.
    push(PadButton::RightShoulder);
    EXPECT_EQ(focusName(), "New");
    push(PadButton::LeftShoulder);
    EXPECT_EQ(focusName(), "board");
    push(PadButton::LeftShoulder);
    EXPECT_EQ(focusName(), "Exit");
    push(PadButton::RightShoulder);

    // A taps the cell under the cursor: its tile is selected.
    ASSERT_EQ(screen().getFirstChoose(), nullptr);
    push(PadButton::A);
    ASSERT_NE(screen().getFirstChoose(), nullptr);
    EXPECT_EQ(screen().getFirstChoose()->getPosInBoard(), focus().cursor());

    // Start pauses and resumes as P does; B is the back key, which pauses too.
    push(PadButton::Start);
    EXPECT_TRUE(screen().getPauseLayer()->isVisible());
    push(PadButton::Start);
    EXPECT_FALSE(screen().getPauseLayer()->isVisible());
    clearRecords();
    push(PadButton::B);
    EXPECT_TRUE(screen().getPauseLayer()->isVisible());
    EXPECT_EQ(events().front(), "Touch_Back");
}

// The stick is the arrows too, held it repeats like a held key, and a controller pulled out while
// it is pushed lets its arrow go.
TEST_F(ControllerTest, TheStickMovesWithRepeatUntilLetGoOrUnplugged) {
    startPlaying();
    const BoardPos start = focus().cursor();
    EXPECT_FALSE(focus().frame()->isVisible()) << "the taps that started the level hide it";
    pad_->setStick({0.9f, 0.1f}); // right, a little off
    drive().step(1);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 1, start.row()));
    EXPECT_TRUE(focus().frame()->isVisible());
    // Held 33 frames (0.55 s) in all: the first repeat at 0.4 s, the next at 0.5 s.
    drive().step(32);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 3, start.row()));
    pad_->setStick({0.35f, 0}); // eased back, but not below the let-go share: still held
    drive().step(6);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 4, start.row()));
    pad_->setStick({0.1f, 0});
    drive().step(30);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 4, start.row())) << "let go: no more repeats";
    pad_->setStick({0, -0.4f}); // inside the dead zone
    drive().step(1);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 4, start.row()));
    pad_->setStick({0, -1});
    drive().step(1);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 4, start.row() - 1));
    pad_.reset(); // unplugged, the stick still pushed
    drive().step(60);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 4, start.row() - 1));

    // A controller plugged in later plays too.
    std::string error;
    pad_ = drive().stage().backend().plugVirtualPad(error);
    ASSERT_TRUE(pad_) << error;
    push(PadButton::DpadRight);
    EXPECT_EQ(focus().cursor(), cellAt(start.col() + 5, start.row() - 1));
}

} // namespace
} // namespace screentest
