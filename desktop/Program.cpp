// The desktop stand-in for the platform's native entry point and the engine's main loop.
#include "Program.h"

#include "AutoPlayer.h"
#include "DataFolder.h"
#include "Resources.h"
#include "WindowMemory.h"

#include "app/GameStart.h"
#include "app/SavingNotices.h"
#include "services/Native.h"

#include <ads/AdsPlugin.h>
#include <engine/Log.h>
#include <engine/SpaceReserve.h>
#include <engine/Stage.h>
#include <host/DesktopHost.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> g_quitSignal{false};

extern "C" void onQuitSignal(int) { g_quitSignal = true; }

// Ctrl-C, Ctrl-\, a polite kill and the terminal closing end the game the way the window's close
// button does, so the best score is stored. A signal the program was started with ignored (nohup)
// stays ignored; a second one of the same kind acts as it would without the game's handler.
void installQuitSignals() {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
    // Past a file size limit a write fails, which the settings store reports, instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
}

// An error nothing catches ends the game as Quit does, so the level is reset as after any other end.
[[noreturn]] void endOnUncaughtError() {
    std::string what = "an unknown error";
    try {
        if (std::exception_ptr error = std::current_exception()) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "vorrel: stopped by an error: %s\n", what.c_str());
    engine::Stage::get().endAfterError(EXIT_FAILURE);
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// More than the game ever holds open at once while it loads.
constexpr int kFilesAtOnce = 16;

// How many more files could be opened now, counting no further than `enough`.
int spareFileDescriptors(int enough) {
    std::vector<int> opened;
    while (int(opened.size()) < enough) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        opened.push_back(fd);
    }
    for (const int fd : opened)
        ::close(fd);
    return int(opened.size());
}

unsigned long long fileDescriptorLimit() {
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? static_cast<unsigned long long>(limit.rlim_cur) : 0;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "vorrel: %s\n", message.c_str());
    return 1;
}

// The game's start and its one application object, kept for the process as the native entry
// point keeps them.
std::unique_ptr<GameStart> g_start;

// The desktop says trouble on stderr, in characters a terminal shows.
void sayOnStderr(const std::string& line) {
    std::fprintf(stderr, "vorrel: %s\n", engine::printable(line).c_str());
}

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

    // Without a data folder the game still plays, as with a settings file it must not read: it
    // says once that nothing will be saved.
    std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    std::string noDataFolder;
    if (dataDir.empty())
        noDataFolder = "no data folder is known (set XDG_DATA_HOME or HOME, or use --data-dir DIR)";
    std::string error;
    if (noDataFolder.empty() && !ensureDataDir(dataDir, error)) noDataFolder = error;
    if (!noDataFolder.empty()) {
        std::fprintf(stderr, "vorrel: %s; the game will not save settings or scores this time\n",
                     engine::printable(noDataFolder).c_str());
        dataDir.clear();
    }
    DataFolderLock lock;
    switch (dataDir.empty() ? DataFolderLock::Result::Held : lock.acquire(dataDir, error)) {
    case DataFolderLock::Result::Held:
        break;
    case DataFolderLock::Result::Busy:
        return fail("another vorrel is already using the data folder " + dataDir);
    case DataFolderLock::Result::Unlockable:
        std::fprintf(stderr, "vorrel: %s; going on without it\n", error.c_str());
        break;
    }

    g_start = std::make_unique<GameStart>(sayOnStderr, sayOnStderr);
    GameStart::Options startOptions;
    startOptions.verbose = options.verbose;
    startOptions.seed = options.seed;
    startOptions.noAds = options.noAds;
    startOptions.analyticsPath = !options.analyticsLog.empty() ? options.analyticsLog
                                 : dataDir.empty()             ? std::string()
                                                               : analyticsFileIn(dataDir);
    // The file is the record: a session of hours keeps no events in memory.
    startOptions.eventsKeptInMemory = false;
    // The desktop stands in for the phone's host activity.
    g_start->prepare(startOptions, host::makeDesktopHost(Native::AppActivityClassName));

    engine::StageOptions stageOptions;
    stageOptions.backend.kind =
        options.headless ? engine::BackendKind::Headless : engine::BackendKind::Window;
    stageOptions.backend.frameSize = options.size;
    stageOptions.backend.fullscreen = options.fullscreen && !options.headless;
    stageOptions.backend.fitToDisplay = !options.sizeGiven;
    std::optional<WindowMemory> windowMemory;
    if (!options.headless) {
        windowMemory.emplace(windowFileIn(dataDir));
        applyRememberedWindow(stageOptions.backend, windowMemory->recalled(), options.sizeGiven,
                              options.fullscreen);
    }
    stageOptions.backend.iconFile = resources + "/vorrel.png";
    stageOptions.backend.title = AppShell::kWindowTitle;
    stageOptions.audio = options.headless ? engine::AudioKind::Silent : engine::AudioKind::Device;
    stageOptions.resourceRoot = resources;
    if (dataDir.empty()) {
        stageOptions.settingsNotSaved = noDataFolder;
    } else {
        stageOptions.settingsFile = settingsFileIn(dataDir);
        // Records are written off the frame, and a few blocks are kept for them should the disk fill.
        stageOptions.settingsStore.background = true;
        stageOptions.settingsStore.reserve = std::make_shared<engine::SpaceReserve>(reserveFileIn(dataDir));
    }
    stageOptions.fixedStep = options.headless;
    stageOptions.paceFrames = !options.headless;

    installQuitSignals();
    std::set_terminate(endOnUncaughtError);
    engine::log("vorrel: native entry, resources %s, data %s", resources.c_str(), dataDir.c_str());

    engine::Stage& stage = engine::Stage::get();
    // Files that could not be opened for want of descriptors are not damaged files.
    const GameStart::Result start = g_start->start(stageOptions, [] {
        if (spareFileDescriptors(kFilesAtOnce) >= kFilesAtOnce) return std::string();
        return "too many open files: the limit of " + std::to_string(fileDescriptorLimit()) +
               " (ulimit -n) leaves too few to open the game's files; raise it";
    });
    switch (start.outcome) {
    case GameStart::Outcome::Started:
        break;
    case GameStart::Outcome::Unreadable:
        return fail(start.why);
    case GameStart::Outcome::Damaged:
        return fail("the game's files are damaged or incomplete (in " + resources + ")");
    case GameStart::Outcome::Failed:
        if (start.why.rfind("no display", 0) == 0)
            return fail(start.why + "; run with --headless to play without a window");
        return fail("cannot start the game: " + start.why);
    }

    // The player hears it once in the window as well as on stderr.
    SavingNotices::atStart(stage);
    // After the launch, which sets the display's default.
    stage.setFrameStatsShown(options.frameStats);

    std::unique_ptr<player::AutoPlayer> autoPlayer;
    if (options.autoplay) {
        player::AutoPlayer::Options playerOptions;
        playerOptions.mode = options.mode;
        playerOptions.games = options.games;
        playerOptions.input = options.autoplayInput;
        playerOptions.pace =
            options.headless ? player::AutoPlayer::Pace::Fast : player::AutoPlayer::Pace::Watchable;
        autoPlayer = std::make_unique<player::AutoPlayer>(playerOptions);
        if (!autoPlayer->inputError().empty()) {
            stage.shutdown();
            return fail("the built-in player cannot play: " + autoPlayer->inputError());
        }
    }

    stage.setFrameHook([&stage, &options, &autoPlayer] {
        if (g_quitSignal.exchange(false)) stage.onQuitRequested();
        g_start->afterFrame(stage);
        // --frames N: N frames are drawn, then the same end as quitting.
        if (options.frames && stage.frameCount() >= options.frames) stage.end();
        if (autoPlayer && !stage.endRequested()) autoPlayer->onFrame();
    });

    // The player plays every frame; the simulated ad network runs on game time.
    stage.setAwakeHook([&autoPlayer] { return autoPlayer || ads::AdsPlugin::get().runsOnTime(); });
    stage.runLoop();
    engine::log("input: %llu touches from the pointer, %llu from keys (%llu from a controller's buttons)",
                static_cast<unsigned long long>(stage.touchesBegun(engine::TouchSource::Pointer)),
                static_cast<unsigned long long>(stage.touchesBegun(engine::TouchSource::Keys)),
                static_cast<unsigned long long>(stage.padKeysPressed()));

    if (windowMemory) {
        if (const std::optional<engine::WindowPlace> place = stage.backend().windowPlace())
            windowMemory->remember(*place);
    }

    int status = 0;
    if (!options.screenshot.empty()) {
        std::string shotError;
        if (!stage.backend().saveScreenshot(options.screenshot, shotError)) {
            status = fail("cannot write the screenshot " + shotError);
        }
    }
    if (autoPlayer && autoPlayer->failed())
        status = fail("the built-in player could not play: the board was dealt without tiles");
    // Tears the running scene down: the game screen's leave hook stores the best score.
    stage.shutdown();
    autoPlayer.reset();
    return status;
}
