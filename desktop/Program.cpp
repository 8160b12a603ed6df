// The desktop stand-in for the platform's native entry point and the engine's main loop.
#include "Program.h"

#include "AutoPlayer.h"
#include "DataFolder.h"
#include "Resources.h"

#include "app/AppShell.h"
#include "app/RandomSeed.h"

#include <ads/AdsPlugin.h>
#include <engine/Log.h>
#include <engine/Stage.h>
#include <host/AnalyticsSink.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::atomic<bool> g_quitSignal{false};

extern "C" void onQuitSignal(int) { g_quitSignal = true; }

// Ctrl-C and a polite kill close the game the way the window's close button does.
void installQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "vorrel: %s\n", message.c_str());
    return 1;
}

// The one application object of the process, as the native entry point keeps it.
std::unique_ptr<AppShell> g_app;

} // namespace

std::string whyNoDisplay() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) {
        const std::string d = driver;
        if (d == "offscreen" || d == "dummy" || d == "evdev")
            return "SDL_VIDEODRIVER=" + d + " draws off screen";
        if (d != "x11" && d != "wayland") return {}; // kmsdrm and the like draw on a console
    }
    if (envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) return {};
    return "DISPLAY and WAYLAND_DISPLAY are not set";
}

bool displayAvailable() { return whyNoDisplay().empty(); }

int runProgram(const CommandLine& options, const std::string& executablePath) {
    if (options.verbose) engine::setLogToStderr(true);

    if (const std::string why = whyNoDisplay(); !options.headless && !why.empty()) {
        return fail("no display to open a window on (" + why +
                    "); run with --headless to play without a window");
    }

    const std::string resources = findResources(executablePath);
    if (resources.empty()) {
        std::string tried;
        for (const std::string& c : resourceCandidates(executablePath))
            tried += (tried.empty() ? "" : ", ") + c;
        return fail("cannot find the game's resources (looked in " + tried + ")");
    }

    const std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (dataDir.empty()) return fail("no data folder: set XDG_DATA_HOME or HOME, or use --data-dir DIR");
    std::string error;
    if (!ensureDataDir(dataDir, error)) return fail(error);

    if (options.seed) setFixedRandomSeed(*options.seed);
    host::AnalyticsSink::get().setPath(options.analyticsLog.empty() ? analyticsFileIn(dataDir)
                                                                    : options.analyticsLog);
    ads::AdsPlugin::get().setEnabled(!options.noAds);

    engine::StageOptions stageOptions;
    stageOptions.backend.kind =
        options.headless ? engine::BackendKind::Headless : engine::BackendKind::Window;
    stageOptions.backend.frameSize = options.size;
    stageOptions.backend.fullscreen = options.fullscreen && !options.headless;
    stageOptions.backend.title = AppShell::kWindowTitle;
    stageOptions.audio = options.headless ? engine::AudioKind::Silent : engine::AudioKind::Device;
    stageOptions.resourceRoot = resources;
    stageOptions.settingsFile = settingsFileIn(dataDir);
    stageOptions.fixedStep = options.headless;
    stageOptions.paceFrames = !options.headless;

    installQuitSignals();
    engine::log("vorrel: native entry, resources %s, data %s", resources.c_str(), dataDir.c_str());
    g_app = std::make_unique<AppShell>();

    engine::Stage& stage = engine::Stage::get();
    if (!stage.start(*g_app, stageOptions)) {
        const std::string why = stage.error();
        if (why.rfind("no display", 0) == 0)
            return fail(why + "; run with --headless to play without a window");
        return fail("cannot start the game: " + why);
    }

    // After the launch, which sets the display's default.
    stage.setFrameStatsShown(options.frameStats);

    std::unique_ptr<player::AutoPlayer> autoPlayer;
    if (options.autoplay) {
        player::AutoPlayer::Options playerOptions;
        playerOptions.mode = options.mode;
        playerOptions.games = options.games;
        playerOptions.pace =
            options.headless ? player::AutoPlayer::Pace::Fast : player::AutoPlayer::Pace::Watchable;
        autoPlayer = std::make_unique<player::AutoPlayer>(playerOptions);
    }

    stage.setFrameHook([&stage, &options, &autoPlayer] {
        if (g_quitSignal.exchange(false)) stage.onQuitRequested();
        // The simulated ad network runs on game time, so it stands still in the background.
        ads::AdsPlugin::get().followStageTime();
        // --frames N: N frames are drawn, then the same end as quitting.
        if (options.frames && stage.frameCount() >= options.frames) stage.end();
        if (autoPlayer && !stage.endRequested()) autoPlayer->onFrame();
    });
    stage.setKeyHook([&stage](engine::KeyCode key) {
        if (key == engine::KeyCode::F11) {
            stage.backend().toggleFullscreen();
            return true;
        }
        // As on a phone, the back key first closes an ad that covers the game.
        return key == engine::KeyCode::Back && ads::AdsPlugin::get().closeOnBackKey();
    });

    stage.runLoop();

    int status = 0;
    if (!options.screenshot.empty()) {
        std::string shotError;
        if (!stage.backend().saveScreenshot(options.screenshot, shotError)) {
            status = fail("cannot write the screenshot " + options.screenshot + ": " + shotError);
        }
    }
    // Tears the running scene down: the game screen's leave hook stores the best score.
    stage.shutdown();
    autoPlayer.reset();
    return status;
}
