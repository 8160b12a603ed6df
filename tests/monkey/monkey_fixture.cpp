// The monkey: what it does (weighted by what is on screen) and what it checks after every frame.
#include "Monkey.h"
#include "data/GameRandom.h"

#include "MoveChooser.h"
#include "app/AppShell.h"
#include "data/DataGlobal.h"
#include "screen/Tuvo.h"

#include <ads/AdsPlugin.h>
#include <engine/Layout.h>
#include <engine/Stage.h>
#include <engine/Ticker.h>
#include <engine/Widgets.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace monkey {

namespace {

namespace fs = std::filesystem;

engine::Stage& stage() { return engine::Stage::get(); }

// The keys the game may answer: arrows, Enter, Space, Escape (the back key), P and Tab.
constexpr engine::KeyCode kKeys[] = {engine::KeyCode::Left,   engine::KeyCode::Right, engine::KeyCode::Up,
                                     engine::KeyCode::Down,   engine::KeyCode::Enter, engine::KeyCode::Space,
                                     engine::KeyCode::Back,   engine::KeyCode::P,     engine::KeyCode::Tab,
                                     engine::KeyCode::BackTab};

struct Target {
    engine::TouchListener* listener;
    engine::Node* owner;
};

// Listeners in the order the stage asks them, bottom first (the stage walks this from the end).
void collectTargets(engine::Node* node, std::vector<Target>& out) {
    if (!node->isVisible()) return;
    node->sortChildrenIfNeeded();
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i)
        collectTargets(kids[i].get(), out);
    if (engine::TouchListener* l = node->touchListener()) out.push_back({l, node});
    for (; i < kids.size(); ++i)
        collectTargets(kids[i].get(), out);
}

engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size s = node->contentSize();
    return node->toWorldSpace({s.width / 2, s.height / 2});
}

bool covers(engine::Node* node, engine::Vec2 p) {
    const engine::Size s = node->contentSize();
    const engine::Vec2 a = node->toWorldSpace({0, 0}), b = node->toWorldSpace({s.width, s.height});
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

bool live(const Target& t) { return t.listener->isEnabled() && t.owner->isRunning(); }

// Buttons a tap at their centre would reach: enabled, shown, and no swallowing listener above
// them whose node covers that point.
std::vector<engine::Button*> reachableButtons() {
    std::vector<engine::Button*> out;
    engine::Scene* scene = stage().runningScene();
    if (!scene) return out;
    std::vector<Target> targets;
    collectTargets(scene, targets);
    for (size_t i = 0; i < targets.size(); ++i) {
        auto* button = dynamic_cast<engine::Button*>(targets[i].owner);
        if (!button || !button->isEnabled() || !live(targets[i]) || !button->isShownInTree()) continue;
        const engine::Vec2 c = centreOf(button);
        bool blocked = false;
        for (size_t j = i + 1; j < targets.size() && !blocked; ++j)
            blocked = live(targets[j]) && targets[j].listener->swallows() && covers(targets[j].owner, c);
        if (!blocked) out.push_back(button);
    }
    return out;
}

bool shown(const engine::Node* n) { return n && n->isShownInTree(); }

} // namespace

// The path of `root` below the main layout's root (empty for a root of its own layout file).
std::string pathInLayout(engine::Node* root, const char* where) {
    MainGameScreen* s = MainGameScreen::s_Instance;
    if (std::string(where) != "MainLayer.csb" || !s) return {};
    std::string path;
    for (engine::Node* n = root; n && n != s->getRootNode(); n = n->parent())
        path = n->name() + (path.empty() ? "" : "/") + path;
    return path;
}

Monkey::Monkey(MonkeyOptions options) : options_(options), rng_(options.seed) {
    engine::setNodeLookupObserver([this](engine::Node* root, const std::string& path, const char* where) {
        const std::string prefix = pathInLayout(root, where);
        figures_.lookups.insert(std::string(where) + ": " + (prefix.empty() ? path : prefix + "/" + path));
    });
    std::string pattern = (fs::temp_directory_path() / "vorrel-monkey-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dataDir_ = pattern;
    startApp();
}

Monkey::~Monkey() {
    engine::setNodeLookupObserver(nullptr);
    driver_.reset();
    std::error_code ec;
    if (!dataDir_.empty()) fs::remove_all(dataDir_, ec);
}

// A new start of the program: the process-wide game state starts over, the data folder stays.
void Monkey::startApp() {
    // The screen singleton outlives the stage (a process would end here): its own teardown, with
    // the leave hook, while the stage is still up.
    if (MainGameScreen::s_Instance && engine::Stage::exists()) MainGameScreen::s_Instance->destroy();
    driver_.reset();
    DataGlobal::getInstance()->init();
    app_ = std::make_unique<AppShell>();
    driver::DriverOptions o;
    o.backend = options_.backend;
    o.audio = engine::AudioKind::Silent;
    o.dataDir = dataDir_;
    o.keepDataDir = true;
    driver_ = std::make_unique<driver::Driver>(*app_, o);
    if (!driver_->started()) broken_ = "the app does not start: " + stage().error();
    gameRandom().reseed(options_.seed + figures_.restarts);
    // As the program does: the simulated ad network runs on the stage's game time (the app shell's
    // launch set the program's key hook).
    stage().setFrameHook([] { ads::AdsPlugin::get().followStageTime(); });
}

std::string Monkey::run() {
    while (broken_.empty() && figures_.frames < options_.frames) {
        if (stage().endRequested()) {
            // The player quit (the rate-or-quit dialog): start the program again.
            ++figures_.restarts;
            note("restart");
            startApp();
            continue;
        }
        if (pendingWait_ > 0) {
            --pendingWait_;
        } else {
            act();
        }
        frame();
    }
    if (broken_.empty()) return {};
    std::string out = broken_ + "\nlast actions:";
    for (const std::string& a : lastActions_)
        out += "\n  " + a;
    return out;
}

void Monkey::note(const std::string& action) {
    ++figures_.actions;
    lastActions_.push_back("frame " + std::to_string(figures_.frames) + " on " + screenName() + ": " +
                           action);
    if (lastActions_.size() > 25) lastActions_.pop_front();
}

void Monkey::frame() {
    stage().frame();
    ++figures_.frames;
    const std::string screen = screenName();
    ++figures_.framesOn[screen];
    if (screen != lastScreen_) ++figures_.visits[screen];
    lastScreen_ = screen;
    if (broken_.empty()) {
        const std::string why = check();
        if (!why.empty())
            broken_ = "after frame " + std::to_string(figures_.frames) + " on " + screenName() + ": " + why;
    }
}

std::string Monkey::screenName() const {
    if (!engine::Stage::exists()) return "stopped";
    if (stage().inTransition()) return "fade";
    if (ads::AdsPlugin::get().isShowing()) return "ad";
    MainGameScreen* s = MainGameScreen::s_Instance;
    if (!s || !s->isRunning()) return "splash";
    if (s->getIsShowRate()) return "rate-or-quit";
    if (shown(s->getExitPopup())) return "exit";
    if (shown(s->getNewGamePopup())) return "new-game";
    if (shown(s->getHighScorePopup())) return "high-scores";
    if (shown(s->getFirstTimePopup())) return "mode-choice";
    if (s->isGameOver()) return "lost";
    if (s->isLevelComplete()) return shown(s->getWinPopup()) ? "level-won" : "mode-completed";
    if (shown(s->getPauseLayer())) return "pause";
    if (s->getIsShowReady() || shown(s->getReadyLayer())) return "ready";
    return "play";
}

void Monkey::act() {
    MainGameScreen* s = MainGameScreen::s_Instance;
    const bool playing = s && s->isRunning() && s->getTouchListener() && s->getTouchListener()->isEnabled() &&
                         !stage().inTransition() && !ads::AdsPlugin::get().isShowing();
    // Stretches of steady play (good pairs, no leaving) let games reach their end; wild ones try
    // everything.
    if (++actionsInStretch_ >= (steady_ ? 4000u : 1500u)) {
        steady_ = !steady_;
        actionsInStretch_ = 0;
    }
    const uint32_t r = roll(100);
    if (steady_) {
        if (playing && r < 94)
            playPair();
        else if (playing)
            wait();
        else if (r < 85)
            tapButton();
        else
            wait();
        return;
    }
    if (playing) {
        // Mostly play, so that levels end (won, completed and lost) as well as being left.
        if (r < 70)
            playPair();
        else if (r < 76)
            tapTile();
        else if (r < 82)
            tapButton();
        else if (r < 87)
            tapAnywhere();
        else if (r < 93)
            pressKey();
        else
            wait();
        return;
    }
    if (r < 45)
        tapButton();
    else if (r < 62)
        tapAnywhere();
    else if (r < 82)
        pressKey();
    else
        wait();
}

void Monkey::tapButton() {
    const std::vector<engine::Button*> buttons = reachableButtons();
    if (buttons.empty()) return tapAnywhere();
    engine::Button* b = buttons[roll(static_cast<uint32_t>(buttons.size()))];
    // Leaving the game (Exit) or starting over (New) ends the stretch of play that reaches a
    // level's end: the monkey mostly thinks again, and in a steady stretch never does it.
    const auto leaves = [](engine::Button* button) {
        return button->name() == "Exit" || button->name() == "New";
    };
    if (leaves(b) && (steady_ || roll(4) != 0)) b = buttons[roll(static_cast<uint32_t>(buttons.size()))];
    if (leaves(b) && steady_) return wait();
    ++figures_.buttonTaps;
    note("tap button " + b->name());
    driver_->tap(centreOf(b));
}

void Monkey::tapAnywhere() {
    const engine::Size size = stage().visibleSize();
    const engine::Vec2 p{float(roll(std::max(1u, uint32_t(size.width)))),
                         float(roll(std::max(1u, uint32_t(size.height))))};
    ++figures_.anywhereTaps;
    note("tap " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    // Now and then a drag: the touch moves before it ends.
    driver_->touch(engine::TouchPhase::Began, p);
    if (roll(5) == 0) driver_->touch(engine::TouchPhase::Moved, {p.x + 40, p.y - 25});
    driver_->touch(engine::TouchPhase::Ended, p);
}

void Monkey::tapTile() {
    MainGameScreen& s = *MainGameScreen::s_Instance;
    if (s.getListTuvo().empty()) return tapAnywhere();
    Tuvo* tile = s.getListTuvo()[roll(static_cast<uint32_t>(s.getListTuvo().size()))].get();
    ++figures_.tileTaps;
    note("tap tile at " + std::to_string(tile->getPosInBoard().col()) + "," +
         std::to_string(tile->getPosInBoard().row()));
    driver_->tap(s.getRootNode()->nodeToWorld().apply(s.convertPosInBoardToWord(tile->getPosInBoard())));
}

// A pair that connects, as a quick player would take it (after letting go of any selection).
void Monkey::playPair() {
    MainGameScreen& s = *MainGameScreen::s_Instance;
    std::vector<player::Move> pairs;
    if (!steady_)
        pairs = player::connectablePairs(s.boardMatrix(), 6);
    else if (std::optional<player::Move> best =
                 player::chooseMove(s.boardMatrix(), player::boardSlideFor(s.level())))
        pairs.push_back(*best);
    if (pairs.empty()) return wait();
    const player::Move& m = pairs[roll(static_cast<uint32_t>(pairs.size()))];
    ++figures_.pairs;
    note("pair " + std::to_string(m.a.col()) + "," + std::to_string(m.a.row()) + " and " +
         std::to_string(m.b.col()) + "," + std::to_string(m.b.row()));
    auto tapCell = [&](BoardPos cell) {
        driver_->tap(s.getRootNode()->nodeToWorld().apply(s.convertPosInBoardToWord(cell)));
    };
    if (s.getFirstChoose()) tapCell(s.getFirstChoose()->getPosInBoard());
    if (MainGameScreen::s_Instance != &s || !s.getTouchListener()->isEnabled()) return;
    tapCell(m.a);
    if (MainGameScreen::s_Instance == &s && s.getTouchListener()->isEnabled()) tapCell(m.b);
}

void Monkey::pressKey() {
    const engine::KeyCode key = kKeys[roll(sizeof kKeys / sizeof kKeys[0])];
    ++figures_.keys;
    note("key " + std::to_string(static_cast<int>(key)));
    // Through the backend's way in, pressed then released, so the key hook sees it first.
    stage().onKeyPressed(key, engine::KeyRepeat::First);
    if (engine::Stage::exists() && !stage().endRequested()) stage().onKeyReleased(key);
}

void Monkey::wait() {
    ++figures_.waits;
    const uint32_t r = roll(100);
    // Rarely, long enough for a level's clock to run out (600 s); mostly a moment.
    if (r == 0 && figures_.frames - lastLongWait_ > 60000 && options_.frames - figures_.frames > 40000) {
        pendingWait_ = 38000;
        lastLongWait_ = figures_.frames;
    } else if (r < 15) {
        pendingWait_ = 30 + roll(600);
    } else {
        pendingWait_ = 1 + roll(30);
    }
    note("wait " + std::to_string(pendingWait_) + " frames");
}

std::string Monkey::check() {
    if (stage().endRequested()) return {};
    // One game step at most, and nothing left ticking outside the scene (a screen torn down but
    // still scheduled). Other nodes may tick with the screen (the keyboard focus frame does).
    int screenSteps = 0;
    for (engine::Node* n : stage().ticker().scheduledNodes()) {
        if (dynamic_cast<MainGameScreen*>(n)) ++screenSteps;
        if (!n->isRunning()) return "a node that is not in the scene keeps its per-frame update scheduled";
    }
    if (screenSteps > 1)
        return std::to_string(screenSteps) + " game screens have their per-frame step scheduled";
    MainGameScreen* s = MainGameScreen::s_Instance;
    if (!s || !s->isRunning() || stage().inTransition()) return {}; // the splash or a fade: time leads on

    // The board: each tile on a cell of its kind, each such cell with exactly one tile, the ring empty.
    for (int x = 0; x < kBoardCols; ++x)
        for (int y = 0; y < kBoardRows; ++y) {
            const TypeOfTuvo kind = s->boardMatrix().at(x, y);
            const bool ring = x < kFirstCol || x > kLastCol || y < kFirstRow || y > kLastRow;
            if (ring && kind != kNoTuvo)
                return "ring cell " + std::to_string(x) + "," + std::to_string(y) + " holds a tile";
            if (kind == kNoTuvo) continue;
            int listed = 0;
            for (const engine::RefPtr<Tuvo>& t : s->getListTuvo())
                if (t->getPosInBoard() == cellAt(x, y)) listed += t->getType() == kind ? 1 : 100;
            if (listed != 1)
                return "cell " + std::to_string(x) + "," + std::to_string(y) + " of kind " +
                       std::to_string(kind) +
                       (listed == 0 ? " has no listed tile"
                                    : " has more than one, or another kind of, listed tile");
        }
    for (const engine::RefPtr<Tuvo>& t : s->getListTuvo())
        if (t->getType() == kNoTuvo || s->boardMatrix()[t->getPosInBoard()] != t->getType())
            return "a listed tile of kind " + std::to_string(t->getType()) + " lies on a cell of kind " +
                   std::to_string(s->boardMatrix()[t->getPosInBoard()]);
    if (s->getFirstChoose() && std::none_of(s->getListTuvo().begin(), s->getListTuvo().end(),
                                            [&](const auto& t) { return t.get() == s->getFirstChoose(); }))
        return "the selection is not a listed tile";

    // A way on: an ad closes by itself; otherwise the board or some button must take a tap.
    if (ads::AdsPlugin::get().isShowing()) return {};
    if (s->getTouchListener() && s->getTouchListener()->isEnabled() && s->isUpdateScheduled()) return {};
    if (!reachableButtons().empty()) return {};
    return "no way on: no enabled button can be reached and the board takes no tap";
}

} // namespace monkey
