// The browser front end: reads the page's options, installs the browser host, starts the stage on
// the page's canvas and hands each animation frame of the browser to the game's fixed step.
#include "Page.h"
#include "PageQuery.h"
#include "Phone.h"
#include "StepClock.h"

#include "AutoPlayer.h"
#include "app/AppShell.h"
#include "app/RandomSeed.h"
#include "app/SavingNotices.h"
#include "services/Native.h"

#include <ads/AdsPlugin.h>
#include <engine/Log.h>
#include <engine/Stage.h>
#include <host/AnalyticsSink.h>
#include <host/browser/BrowserHost.h>

#include <emscripten.h>

#include <memory>

namespace {

// Where the page keeps the resources (packed with the build) and the data folder (storage.js
// mounts the browser's persistent storage there before main runs).
constexpr const char* kResourceRoot = "/resources";
constexpr const char* kSettingsFile = "/data/settings.json";

// A fast built-in player runs game steps back to back for this long in each animation frame.
constexpr double kFastPlaySeconds = 0.012;
// A display frame that comes late catches up with this many game steps at most (1/7.5 s).
constexpr int kMostStepsPerFrame = 8;

struct WebGame {
    PageOptions options;
    AppShell app;
    std::unique_ptr<player::AutoPlayer> autoPlayer;
    StepClock clock{AppShell::kFrameInterval, kMostStepsPerFrame};
    bool firstFrame = true;
    bool finished = false;
    SavingNotices savingNotices;
};

WebGame* g_game = nullptr; // lives until the game ends

void finish() {
    if (g_game->finished) return;
    g_game->finished = true;
    engine::Stage& stage = engine::Stage::get();
    emscripten_cancel_main_loop();
    if (g_game->autoPlayer && g_game->autoPlayer->failed())
        page::reportError("vorrel: the built-in player could not play: the board was dealt without tiles");
    // The game screen's leave hook stores the best score.
    stage.shutdown();
    g_game->autoPlayer.reset();
    page::gameEnded();
}

// One game step; only the last of the steps due at an animation frame may be drawn, and it is
// only when something shown changed.
void step(engine::Stage& stage, engine::Stage::Draw draw) {
    const uint64_t drawnBefore = stage.drawnFrameCount();
    stage.frame(-1, draw); // the fixed step, exactly as the desktop's headless runs take it
    page::stepTaken();
    if (stage.drawnFrameCount() == drawnBefore) return;
    page::frameDrawn();
    if (g_game->firstFrame) {
        g_game->firstFrame = false;
        page::firstFrameDrawn();
    }
}

void onAnimationFrame() {
    engine::Stage& stage = engine::Stage::get();
    const double now = page::seconds();
    if (g_game->autoPlayer && !g_game->options.watchable) {
        // As fast as the page allows: steps back to back for a while, the last one drawn.
        while (!stage.endRequested() && page::seconds() - now < kFastPlaySeconds)
            step(stage, engine::Stage::Draw::Skip);
        if (!stage.endRequested()) step(stage, engine::Stage::Draw::Present);
    } else {
        for (int n = g_game->clock.stepsDue(now); n > 0 && !stage.endRequested(); --n)
            step(stage, n == 1 ? engine::Stage::Draw::Present : engine::Stage::Draw::Skip);
    }
    if (stage.endRequested()) finish();
}

} // namespace

// Leaving the page (closed, reloaded, gone elsewhere) ends the game as the exit question's quit
// does: the stage ends and shuts down, and the game screen's leave hook keeps the best score.
extern "C" EMSCRIPTEN_KEEPALIVE void vorrel_leave() {
    if (!g_game || g_game->finished || !engine::Stage::exists()) return;
    engine::Stage::get().end();
    finish();
}

int main() {
    const PageQueryResult parsed = parsePageQuery(page::query());
    for (const std::string& error : parsed.errors)
        page::reportError("vorrel: " + error);
    g_game = new WebGame();
    g_game->options = parsed.options;
    const PageOptions& options = g_game->options;
    if (options.verbose) engine::setLogToStderr(true);
    if (options.seed) setFixedRandomSeed(*options.seed);
    ads::AdsPlugin::get().setEnabled(!options.noAds);
    phone::beforeStart();
    // Events go to the page, not to a file.
    host::AnalyticsSink::get().setPath("");
    host::install(std::make_unique<host::BrowserHost>(Native::AppActivityClassName, page::makePageCalls()));

    engine::StageOptions stageOptions;
    stageOptions.backend.kind = engine::BackendKind::Window;
    stageOptions.backend.frameSize = page::canvasPixels();
    stageOptions.backend.title = AppShell::kWindowTitle;
    stageOptions.audio = engine::AudioKind::Device;
    stageOptions.resourceRoot = kResourceRoot;
    stageOptions.settingsFile = kSettingsFile;
    stageOptions.settingsWritten = [](const std::string& error) {
        if (error.empty()) {
            page::syncStorage();
        } else {
            page::reportError("vorrel: " + error);
        }
    };
    // Every frame is one game step of 1/60 s; the step clock decides how many frames are due.
    stageOptions.fixedStep = true;
    stageOptions.paceFrames = false;

    // As on the desktop: every game file is checked before the first screen.
    g_game->app.setCheckResources(true);
    engine::Stage& stage = engine::Stage::get();
    const bool started = stage.start(g_game->app, stageOptions);
    const ResourceReport& resourceReport = g_game->app.resourceReport();
    for (const std::string& warning : resourceReport.warnings)
        page::reportWarning("vorrel: " + warning);
    if (!resourceReport.ok()) {
        for (const std::string& problem : resourceReport.errors)
            page::reportError("vorrel: " + problem);
        stage.shutdown();
        page::reportError("vorrel: the game's files are damaged or incomplete");
        page::gameFailed();
        return 1;
    }
    if (!started) {
        page::reportError("vorrel: cannot start the game: " + stage.error());
        page::gameFailed();
        return 1;
    }
    engine::log("vorrel: %s, frame %gx%g", stage.backend().describe().c_str(),
                stageOptions.backend.frameSize.width, stageOptions.backend.frameSize.height);

    if (options.autoplay) {
        player::AutoPlayer::Options playerOptions;
        playerOptions.mode = options.mode;
        playerOptions.games = options.games;
        playerOptions.input = options.keyboardInput ? player::InputKind::Keyboard : player::InputKind::Mouse;
        playerOptions.pace =
            options.watchable ? player::AutoPlayer::Pace::Watchable : player::AutoPlayer::Pace::Fast;
        g_game->autoPlayer = std::make_unique<player::AutoPlayer>(playerOptions);
    }
    // As on the desktop, a player who would lose scores is told so on the screen.
    if (const std::string& why = stage.settings().notSavingReason(); !why.empty())
        page::reportError("vorrel: scores and settings will not be saved this time: " + why);
    SavingNotices::atStart(stage);
    phone::started(stage);
    stage.setFrameHook([&stage] {
        g_game->savingNotices.afterFrame(stage);
        // The simulated ad network runs on game time, so it stands still in the background.
        ads::AdsPlugin::get().followStageTime();
        if (g_game->autoPlayer && !stage.endRequested()) g_game->autoPlayer->onFrame();
        phone::afterFrame(stage);
    });

    // 0 frames a second: the browser's animation frames drive the loop.
    emscripten_set_main_loop(onAnimationFrame, 0, false);
    return 0;
}
