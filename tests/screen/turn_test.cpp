// A frame turned between wide and upright (a phone rotated, a window resized across the boundary)
// lays the screen out anew with the game kept exactly: board, clock, score, reshuffles, selection,
// the popup or overlay that was up and the keyboard focus, in both directions; the picture is
// the one a fresh start at the new shape shows; what was up still works by touch afterwards.
#include "ScreenFixture.h"
#include "screen/ScreenStaging.h"

#include "app/AppShell.h"
#include "screen/BoardView.h"
#include "screen/KeyboardFocus.h"
#include "support/GameReset.h"

#include <engine/Stage.h>
#include <engine/Text.h>
#include <engine/View.h>
#include <engine/Widgets.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace screentest {
namespace {

// Turns live games between frame shapes and compares what was there before with what is there
// after. The first test walks a table of situations, captures the game as a GameState, turns it
// there, back and there again, and then uses what was up. The second compares pixel positions
// after a turn with those of a game started at the target shape, and the third resizes a real
// window. The two looping tests start many games inside one test body, so they reset the game
// singletons before each start and call TearDown themselves.
constexpr engine::Size kWide{844, 390};
constexpr engine::Size kUpright{390, 844};

// Everything of the game a turn must leave as it was.
struct GameState {
    BoardMatrix matrix;
    // The order counts too: a turn that kept the same tiles but listed them differently would
    // compare unequal.
    std::vector<std::pair<int, int>> tiles; // cells of the tiles in the list, in list order
    float timeLeft = 0;
    int score = 0, moves = 0, level = 0;
    bool stepping = false, boardTouch = false, rateDialog = false;
    std::optional<std::pair<int, int>> selected;
    std::vector<std::string> shown, enabled, texts;
    std::string focusGroup;
    int focusIndex = -1;
    std::pair<int, int> cursor;
    // Compares every member, floats exactly, so a newly added field is covered at once; add it to
    // describe() as well, or a difference in it will fail without showing in the message.
    bool operator==(const GameState&) const = default;
};

// The state in words, so that a difference shows what changed.
std::string describe(const GameState& g) {
    std::string out = "tiles";
    for (const auto& [x, y] : g.tiles)
        out += " " + std::to_string(x) + "," + std::to_string(y);
    out += "\ntime " + std::to_string(g.timeLeft) + " score " + std::to_string(g.score) + " moves " +
           std::to_string(g.moves) + " level " + std::to_string(g.level) + " stepping " +
           std::to_string(g.stepping) + " touch " + std::to_string(g.boardTouch) + " rate " +
           std::to_string(g.rateDialog);
    if (g.selected)
        out += "\nselected " + std::to_string(g.selected->first) + "," + std::to_string(g.selected->second);
    out += "\nshown";
    for (const std::string& n : g.shown)
        out += " " + n;
    out += "\nenabled";
    for (const std::string& n : g.enabled)
        out += " " + n;
    out += "\ntexts";
    for (const std::string& n : g.texts)
        out += " " + n;
    out += "\nfocus " + g.focusGroup + " " + std::to_string(g.focusIndex) + " cursor " +
           std::to_string(g.cursor.first) + "," + std::to_string(g.cursor.second);
    // The matrix is not spelled out cell by cell; the words only say when it equals a
    // default-built one.
    return out + (g.matrix == BoardMatrix{} ? "\nempty matrix" : "");
}

constexpr const char* kGroups[] = {
    "ReadyLayer", "PauseLayer",      "ExitPopup",        "NewGame",
    "HighScore",  "PopupsLayer/Win", "PopupsLayer/Lose", "NewGamePopupFirstTime"};
constexpr const char* kButtons[] = {"New", "Pause", "Top", "Exit", "ReadyLayer/Resume", "PauseLayer/Resume"};

// The situations' set-ups are lambdas outside the class, so the using lines make the fixture
// helpers they call public here. state() and turn() stay protected, for the tests themselves.
class TurnTest : public ScreenTest {
public:
    // For the situations' set-ups.
    using ScreenTest::chooseMode;
    using ScreenTest::drive;
    using ScreenTest::matchOnePair;
    using ScreenTest::playPairsUntil;
    using ScreenTest::press;
    using ScreenTest::screen;
    using ScreenTest::startPlaying;
    using ScreenTest::tapTile;

protected:
    GameState state() {
        MainGameScreen& s = screen();
        GameState g;
        g.matrix = s.boardMatrix();
        for (const auto& t : s.getListTuvo())
            g.tiles.emplace_back(t->getPosInBoard().col(), t->getPosInBoard().row());
        g.timeLeft = s.timeLeft();
        g.score = s.curScore();
        g.moves = s.moveReset();
        g.level = s.level();
        g.stepping = s.isUpdateScheduled();
        g.boardTouch = s.getTouchListener()->isEnabled();
        g.rateDialog = s.getIsShowRate();
        // Without a first chosen tile the optional stays empty, which keeps "nothing selected"
        // distinct from any cell.
        if (s.getFirstChoose())
            g.selected = {s.getFirstChoose()->getPosInBoard().col(),
                          s.getFirstChoose()->getPosInBoard().row()};
        // Each name has to exist in the layout of both shapes, as the found node is dereferenced
        // at once.
        for (const char* group : kGroups)
            if (s.getRootNode()->find(group)->isVisible()) g.shown.push_back(group);
        for (const char* b : kButtons)
            if (s.getRootNode()->findAs<engine::Button>(b)->isEnabled()) g.enabled.push_back(b);
        // The timer bar's percentage must stay last: the window test overwrites texts.back() to
        // leave the running clock out of its comparison.
        g.texts = {s.getRootNode()->findAs<engine::Label>("Levels")->string(),
                   s.getRootNode()->findAs<engine::BitmapText>("Score")->string(),
                   s.getRootNode()->findAs<engine::BitmapText>("Move")->string(),
                   std::to_string(s.getTimerBar()->percent())};
        KeyboardFocus& focus = *s.keyboardFocus();
        // Refreshed before it is read, because the tests call state() straight after a turn with
        // no frame stepped in between.
        focus.refresh();
        // No focus group means that the keyboard is on the board, where the cursor cell says the
        // rest.
        g.focusGroup = focus.group() ? focus.group()->name() : "board";
        g.focusIndex = focus.focusedIndex();
        g.cursor = {focus.cursor().col(), focus.cursor().row()};
        return g;
    }
    // Between two frames, as the window's event comes.
    void turn(engine::Size frame) { ASSERT_TRUE(AppShell::turnFrame(frame)); }
};

// One row of the table: setUp brings a just started screen to the moment to be tested. pressed is
// called only when pressAfter is set, so the two are either both given or both null.
struct Situation {
    const char* name;
    std::function<void(TurnTest&)> setUp;
    const char* pressAfter; // a button of what is up, pressed after the turns; null: none
    std::function<bool(MainGameScreen&)> pressed; // what that press did
};

// Three pairs and two seconds move the score, the tile list and the clock away from their starting
// values, so a turn that dealt a new game could not pass for one that kept it. A failed assertion
// here leaves only this function; the calling set-up goes on.
void play(TurnTest& t) {
    t.startPlaying();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.matchOnePair());
    t.drive().stepSeconds(2);
}

// Each row must end in a state that one more frame leaves settled, since the test steps once
// before it captures. "lost" gets there by setting 0.01 seconds on the clock, less than one frame
// of a sixtieth of a second, so the two steps after it run the time out.
const Situation kSituations[] = {
    {"first screen", [](TurnTest&) {}, "NewGamePopupFirstTime/Classic",
     [](MainGameScreen& s) { return s.getIsShowReady(); }},
    {"ready", [](TurnTest& t) { t.chooseMode(Classic); }, "ReadyLayer/Resume",
     [](MainGameScreen& s) { return s.isUpdateScheduled(); }},
    {"play with a tile selected and the cursor moved",
     [](TurnTest& t) {
         play(t);
         // The selection goes to the last tile in the list, while the three key strikes after it
         // move the cursor, so that both have something to lose in the turn.
         t.tapTile(t.screen().getListTuvo().back().get());
         for (engine::KeyCode k : {engine::KeyCode::Right, engine::KeyCode::Right, engine::KeyCode::Down})
             t.drive().strikeKey(k);
     },
     nullptr, nullptr},
    {"paused", [](TurnTest& t) { play(t), t.press("Pause"); }, "PauseLayer/Resume",
     [](MainGameScreen& s) { return s.isUpdateScheduled(); }},
    {"exit question over play", [](TurnTest& t) { play(t), t.press("Exit"); }, "ExitPopup/Cancel",
     [](MainGameScreen& s) { return s.isUpdateScheduled() && !s.getIsShowExit(); }},
    {"new game", [](TurnTest& t) { play(t), t.press("New"); }, "NewGame/Cancel",
     [](MainGameScreen& s) { return !s.getNewGamePopup()->isVisible(); }},
    {"best scores, focus moved", [](TurnTest& t) { play(t), t.press("Top"); }, "HighScore/Board/OK",
     [](MainGameScreen& s) { return !s.getHighScorePopup()->isVisible(); }},
    {"lost",
     [](TurnTest& t) { play(t), ScreenStaging::session(t.screen()).setTimeLeft(0.01f), t.drive().step(2); },
     "PopupsLayer/Lose/Board/Replay", [](MainGameScreen& s) { return s.getIsShowReady() && s.level() == 0; }},
    {"won", [](TurnTest& t) { t.startPlaying(), t.playPairsUntil(0), t.drive().step(2); },
     "PopupsLayer/Win/Board/Next", [](MainGameScreen& s) { return s.getIsShowReady() && s.level() == 1; }},
    {"completed",
     [](TurnTest& t) {
         t.startPlaying();
         // Set during play so that clearing this single board completes the whole mode. In the
         // "won" row the level stays as started, and Next leads to level 1; here Replay has to
         // lead back to level 0.
         ScreenStaging::session(t.screen()).setLevel(6); // the last Classic level
         t.playPairsUntil(0);
         t.drive().step(1);
     },
     "PopupsLayer/PopUpWinClassic/Board/Replay",
     [](MainGameScreen& s) { return s.getIsShowReady() && s.level() == 0; }},
    {"rate dialog", [](TurnTest& t) { play(t), t.press("Exit"), t.press("ExitPopup/OK"); }, nullptr, nullptr},
};

// Runs every situation from wide to upright and from upright to wide, each in a new game. The
// expected state is captured once, before the first turn, and both later readings are held against
// that same capture.
TEST_F(TurnTest, KeepsTheGameAndWhatWasUpInBothDirections) {
    for (const Situation& sit : kSituations) {
        SCOPED_TRACE(sit.name);
        for (const auto& [from, to] : {std::pair{kWide, kUpright}, std::pair{kUpright, kWide}}) {
            SCOPED_TRACE(std::to_string(int(from.width)) + "x" + std::to_string(int(from.height)));
            // All passes share one process, so without this the singletons would carry one
            // situation's game into the next.
            resetGameSingletons();
            start(StartOptions{}.withFrame(from));
            sit.setUp(*this);
            drive().step(1);
            // Taken after the last step. No frame runs from here until both comparisons are done,
            // which is why even the time left may be compared exactly.
            const GameState before = state();
            turn(to);
            EXPECT_EQ(drive().stage().view()->frameSize(), to);
            EXPECT_EQ(BoardView::of(screen().getRootNode()).upright(), to.width < to.height);
            EXPECT_TRUE(state() == before) << describe(state()) << "\nwas\n" << describe(before);
            // Going back must give the first state again, which also catches anything that a
            // second layout would lose or add up.
            turn(from);
            EXPECT_TRUE(state() == before) << "turning back: " << describe(state()) << "\nwas\n"
                                           << describe(before);
            // A third turn, so that the touch checks below run at the new shape and not at the one
            // the game was started in.
            turn(to);
            // Still played by touch: every tile where its cell is, and the popup's button works.
            MainGameScreen& s = screen();
            for (const auto& tile : s.getListTuvo()) {
                // The tile's place is worked out through its own parent and the cell's through the
                // root node; the two agree only if the tiles were moved along with the new layout.
                const engine::Vec2 at = tile->parent()->nodeToWorld().apply(tile->position());
                const engine::Vec2 cell =
                    s.getRootNode()->nodeToWorld().apply(s.convertPosInBoardToWord(tile->getPosInBoard()));
                ASSERT_LT(at.distance(cell), 0.01f);
            }
            if (sit.pressAfter) {
                press(sit.pressAfter);
                drive().step(1);
                EXPECT_TRUE(sit.pressed(screen())) << "pressing " << sit.pressAfter << " after the turn";
            }
            // The framework calls TearDown once more after the test body, so it has to bear being
            // called on a game already closed.
            TearDown();
        }
    }
}

// Frame pixels of what a player sees and taps: cell centres, a tile's width, the HUD and menu.
std::vector<float> geometry(MainGameScreen& s, engine::View& view) {
    // The order of the values is fixed, as the caller compares them by index: 0 to 11 are six cell
    // centres as x and y, 12 is the tile width, and 13 to 32 are four numbers for each of the five
    // nodes. A failure at "value 13" is thus the x of the first corner of "New".
    std::vector<float> g;
    auto add = [&](engine::Vec2 design) {
        const engine::Vec2 px = view.designToFrame(design);
        g.push_back(px.x);
        g.push_back(px.y);
    };
    // The four corners of the interior, then two opposite corners of the ring around it.
    for (const auto& [x, y] : {std::pair{1, 1}, {14, 1}, {1, 8}, {14, 8}, {0, 0}, {15, 9}})
        add(s.getRootNode()->nodeToWorld().apply(s.convertPosInBoardToWord(cellAt(x, y))));
    const Tuvo& tile = *s.getListTuvo().front();
    g.push_back(tile.boundingBox().size.width * view.scaleX());
    for (const char* name : {"New", "Exit", "Timer", "Score", "ReadyLayer/Resume"}) {
        const engine::Node* n = s.getRootNode()->find(name);
        // Two opposite corners pin down the node's size as well as its place.
        add(n->toWorldSpace({0, 0}));
        add(n->toWorldSpace({n->contentSize().width, n->contentSize().height}));
    }
    return g;
}

// The reference is a game started at the target shape, closed before the turned one begins. Both
// choose the same mode and step two frames before anything else, so only the turn sets them apart.
TEST_F(TurnTest, ShowsWhatAFreshStartAtTheNewShapeShows) {
    for (const auto& [from, to] : {std::pair{kWide, kUpright}, std::pair{kUpright, kWide},
                                   std::pair{engine::Size{1000, 600}, engine::Size{600, 1000}}}) {
        // Used both in the trace and as part of the picture's file name, for example
        // 844x390_to_390x844.
        const std::string name = std::to_string(int(from.width)) + "x" + std::to_string(int(from.height)) +
                                 "_to_" + std::to_string(int(to.width)) + "x" +
                                 std::to_string(int(to.height));
        SCOPED_TRACE(name);
        StartOptions options;
        options.backend = engine::BackendKind::Headless;
        resetGameSingletons();
        start(options.withFrame(to));
        chooseMode(Classic);
        drive().step(2);
        const std::vector<float> fresh = geometry(screen(), *drive().stage().view());
        TearDown();

        resetGameSingletons();
        // Takes the larger of each dimension so that both shapes fit: 844x390 and 390x844 need
        // 844x844.
        options.headlessRoom = {std::max(from.width, to.width), std::max(from.height, to.height)};
        start(options.withFrame(from));
        chooseMode(Classic);
        drive().step(2);
        turn(to);
        drive().step(1);
        const std::vector<float> turned = geometry(screen(), *drive().stage().view());
        // Must hold before the loop, which indexes both lists by the size of one.
        ASSERT_EQ(turned.size(), fresh.size());
        // Positions may differ by up to one frame pixel, which leaves room for rounding in the
        // scaling.
        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_NEAR(turned[i], fresh[i], 1.0f) << "value " << i;
        // Pictures are saved only when the variable names a folder; the comparison above does not
        // depend on them.
        if (const char* dir = std::getenv("VORREL_SHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(drive().stage().backend().saveScreenshot(
                std::string(dir) + "/turned_" + name + ".png", error))
                << error;
        }
        TearDown();
    }
}

// A real window resized across the boundary turns the frame to the window's drawable size; one
// resized within its shape keeps the frame and letterboxes it.
TEST_F(TurnTest, AResizedWindowTurnsOnlyAcrossTheBoundary) {
    StartOptions options;
    options.backend = engine::BackendKind::Window;
    start(options.withFrame({1000, 600}));
    startPlaying();
    GameState before = state();
    engine::Backend& backend = drive().stage().backend();
    // Still wider than tall, so the frame must stay 1000x600 although the window grew.
    backend.setWindowSize({1200, 700});
    // The resize takes effect through the stepped frames, not in the call itself, so the checks
    // have to come after them.
    drive().step(2);
    EXPECT_EQ(drive().stage().view()->frameSize(), engine::Size(1000, 600)) << "same shape: kept";
    backend.setWindowSize({600, 1000});
    drive().step(2);
    // Compared with the backend's pixel size and not with 600x1000, since a window's drawable size
    // can differ from the size asked for.
    EXPECT_EQ(drive().stage().view()->frameSize(), backend.outputPixels());
    EXPECT_LT(backend.outputPixels().width, backend.outputPixels().height);
    EXPECT_TRUE(BoardView::of(screen().getRootNode()).upright());
    GameState after = state();
    // Four frames have run since the first capture, so the time and the timer bar's text, the last
    // of the texts, are made equal; everything else still has to match exactly.
    after.timeLeft = before.timeLeft = 0; // the clock ran during the frames stepped
    after.texts.back() = before.texts.back();
    EXPECT_TRUE(after == before) << describe(after) << "\nwas\n" << describe(before);
    if (const char* dir = std::getenv("VORREL_SHOT_DIR")) {
        std::string error;
        backend.readPixel(0, 0);
        drive().step(1);
        EXPECT_TRUE(backend.saveScreenshot(std::string(dir) + "/window_600x1000.png", error)) << error;
    }
}

} // namespace
} // namespace screentest
