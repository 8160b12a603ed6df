// Every overlay and popup over a running board, for each layout width: each one's panel lies wholly
// inside the window. With VORREL_SHOT_DIR set, each state is also saved as a PNG for review.
#include "ScreenFixture.h"
#include "screen/ScreenStaging.h"

#include <cstdlib>
#include <functional>

namespace screentest {
namespace {

struct Width {
    engine::Size frame;
    const char* name;
};

void PrintTo(const Width& w, std::ostream* os) { *os << w.name; }

class Gallery : public ScreenTest, public ::testing::WithParamInterface<Width> {
protected:
    // Real frames on the software surface: the GL driver keeps allocations of its own that
    // LeakSanitizer would report at exit.
    static StartOptions headless() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        StartOptions o;
        o.backend = engine::BackendKind::Headless;
        return o;
    }
    // The window rectangle in design units, and a node's box in the same space.
    engine::Rect window() { return {0, 0, screen().getWinSize().width, screen().getWinSize().height}; }
    static engine::Rect worldBox(engine::Node* n) {
        return n->parent()->nodeToWorld().applyToRect(n->boundingBox());
    }
    void expectInside(engine::Node* panel, const std::string& state) {
        ASSERT_NE(panel, nullptr) << state;
        ASSERT_TRUE(panel->isShownInTree()) << state;
        const engine::Rect box = worldBox(panel), win = window();
        EXPECT_GE(box.minX(), win.minX() - 0.5f) << state << " on " << GetParam().name;
        EXPECT_GE(box.minY(), win.minY() - 0.5f) << state << " on " << GetParam().name;
        EXPECT_LE(box.maxX(), win.maxX() + 0.5f) << state << " on " << GetParam().name;
        EXPECT_LE(box.maxY(), win.maxY() + 0.5f) << state << " on " << GetParam().name;
    }
    void shoot(const std::string& state) {
        // A key press of no meaning: the keyboard's focus, hidden by the taps, shows in the picture.
        drive().stage().onKeyPressed(engine::KeyCode::Unknown, engine::KeyRepeat::First);
        drive().step(2);
        const char* dir = std::getenv("VORREL_SHOT_DIR");
        if (!dir) return;
        std::string error;
        const std::string file = std::string(dir) + "/" + GetParam().name + "-" + state + ".png";
        EXPECT_TRUE(drive().stage().backend().saveScreenshot(file, error)) << error;
    }
    // Runs `open`, checks and shoots, then `close`.
    void visit(const std::string& state, engine::Node* panel, const std::function<void()>& open,
               const std::function<void()>& close) {
        open();
        expectInside(panel, state);
        shoot(state);
        if (close) close();
    }
};

TEST_P(Gallery, EveryOverlayAndPopupFitsTheWindow) {
    StartOptions o = headless();
    o.frame = GetParam().frame;
    start(o);
    {
        MainGameScreen& first = screen();
        expectInside(first.getFirstTimePopup()->find("Board"), "first-screen");
        shoot("first-screen");
    }
    chooseMode(Classic);
    expectInside(node("ReadyLayer/Resume"), "ready");
    shoot("ready");
    press("ReadyLayer/Resume");
    for (int i = 0; i < 6; ++i)
        matchOnePair();
    shoot("board");

    visit(
        "pause", node("PauseLayer/Resume"), [&] { press("Pause"); }, [&] { press("PauseLayer/Resume"); });
    visit(
        "new-game", node("NewGame/Board"), [&] { press("New"); }, [&] { press("NewGame/Cancel"); });
    visit(
        "high-score", node("HighScore/Board"), [&] { press("Top"); }, [&] { press("HighScore/Board/OK"); });
    visit(
        "exit", node("ExitPopup/Board"), [&] { press("Exit"); }, nullptr);
    press("ExitPopup/OK");
    shoot("rate-or-quit");
}

TEST_P(Gallery, EndOfLevelPopupsFitTheWindow) {
    StartOptions o = headless();
    o.frame = GetParam().frame;
    start(o);
    startPlaying();
    playPairsUntil(0);
    drive().step(1);
    expectInside(screen().getWinPopup()->find("Board"), "win");
    shoot("win");
    press(screen().getNextWinButton());
    press("ReadyLayer/Resume");
    ScreenStaging::session(screen()).setTimeLeft(0.01f);
    drive().step(2);
    expectInside(screen().getLosePopup()->find("Board"), "lose");
    shoot("lose");
}

TEST_P(Gallery, CompletionPopupFitsTheWindow) {
    StartOptions o = headless();
    o.frame = GetParam().frame;
    start(o);
    startPlaying();
    ScreenStaging::session(screen()).setLevel(6); // the last Classic level
    playPairsUntil(0);
    drive().step(1);
    engine::Node* popup = nullptr;
    for (const auto& c : node("PopupsLayer")->children())
        if (c.get() != screen().getWinPopup() && c.get() != screen().getLosePopup()) popup = c.get();
    ASSERT_NE(popup, nullptr);
    expectInside(popup->find("Board"), "completed");
    shoot("completed");
}

INSTANTIATE_TEST_SUITE_P(LayoutWidths, Gallery,
                         ::testing::Values(Width{{1024, 768}, "w1024"}, Width{{1152, 768}, "w1152"},
                                           Width{{1280, 768}, "w1280"}, Width{{1365, 768}, "w1365"},
                                           Width{{1536, 768}, "w1536"}, Width{{1280, 1024}, "f1280x1024"},
                                           Width{{768, 1024}, "u768x1024"}, Width{{390, 844}, "u390x844"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace screentest
