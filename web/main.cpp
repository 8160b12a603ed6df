// The browser front end: reads the page's options, installs the browser host, starts the stage on
// the page's canvas and hands each animation frame of the browser to the game's fixed step.
#include "DataFolder.h"
#include "Page.h"
#include "PageQuery.h"
#include "Phone.h"
#include "StepClock.h"
#include "StorageNotices.h"

#include "AutoPlayer.h"
#include "app/AppShell.h"
#include "app/GameStart.h"
#include "app/SavingNotices.h"
#include "services/Native.h"
#include "services/SoundManager.h"

#include <ads/AdsPlugin.h>
#include <engine/Log.h>
#include <engine/Stage.h>
#include <host/browser/BrowserHost.h>

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Where the page keeps the resources (packed with the build) and the data folder (storage.js
// mounts the browser's persistent storage there before main runs).
constexpr const char* kResourceRoot = "/resources";
constexpr const char* kSettingsFile = "/data/settings.json";

// A fast built-in player runs game steps back to back for this long in each animation frame.
constexpr double kFastPlaySeconds = 0.012;
// A display frame that comes late catches up with this many game steps at most (1/7.5 s).
constexpr int kMostStepsPerFrame = 8;
// An untouched level whose only change is its clock runs its 1/60 s steps this many at a time,
// from a timer instead of every animation frame (which alone costs a headless page 3 % of a
// core). Input brings the animation frames back at once.
constexpr int kQuietStepsPerCall = 6;
constexpr double kQuietAfterInputSeconds = 1.0;
// Files the page fetches after the first frame (web/CMakeLists.txt lists them), relative to the
// resources, separated by ';'.
constexpr const char* kLateFiles = VORREL_WEB_LATE_FILES;

std::vector<std::string> lateFiles() {
    std::vector<std::string> files;
    std::string all = kLateFiles;
    for (size_t start = 0; start < all.size();) {
        const size_t end = std::min(all.find(';', start), all.size());
        if (end > start) files.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return files;
}

// The name the game looks a file up by: its search paths hold the folders.
std::string lookupName(const std::string& file) { return file.substr(file.rfind('/') + 1); }

// The page says trouble in its console.
void sayWarning(const std::string& line) { page::reportWarning("vorrel: " + line); }
void sayError(const std::string& line) { page::reportError("vorrel: " + line); }

struct WebGame {
    PageOptions options;
    GameStart start{sayWarning, sayError};
    std::unique_ptr<player::AutoPlayer> autoPlayer;
    StepClock clock{AppShell::kFrameInterval, kMostStepsPerFrame};
    bool firstFrame = true;
    bool finished = false;
    StorageNotices storageNotices;
    int stillFrames = 0;     // animation frames in a row after which nothing was due
    bool quiet = false;      // the loop runs from a timer, several steps a call
    double lastInput = 0;    // page time of the last input the page woke the loop for
    bool sleeping = false;   // the loop waits for input (the page wakes it)
    bool handedOver = false; // another tab plays now: no more frames here
    // The check of the game's files, a part an animation frame from the first frame on.
    std::unique_ptr<ResourceCheckSteps> resourceCheck = std::make_unique<ResourceCheckSteps>();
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

// As on the desktop every game file is checked, and a damaged or missing one stops the game with
// the file named; here after the first frame, a part an animation frame while the splash turns
// (before it, the check was a third of the time to the first picture).
void checkResourcesPart(engine::Stage& stage) {
    if (g_game->resourceCheck->step()) return;
    const ResourceReport report = g_game->resourceCheck->finish();
    g_game->resourceCheck.reset();
    for (const std::string& warning : report.warnings)
        sayWarning(warning);
    if (report.ok()) return;
    for (const std::string& problem : report.errors)
        sayError(problem);
    sayError("the game's files are damaged or incomplete");
    g_game->finished = true;
    emscripten_cancel_main_loop();
    stage.shutdown();
    g_game->autoPlayer.reset();
    page::gameFailed();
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
        page::fetchLateFiles(kLateFiles);
    }
}

// Nothing moves and nothing is due: the loop stops until the page sees input (or a file, a
// storage report, a resize) and wakes it, so an idle page costs nothing. Two still frames in a
// row, so that steps which only follow others have caught up.
void setQuiet(bool quiet) {
    if (g_game->quiet == quiet) return;
    g_game->quiet = quiet;
    page::quietLoop(quiet);
    if (quiet)
        emscripten_set_main_loop_timing(
            EM_TIMING_SETTIMEOUT, static_cast<int>(kQuietStepsPerCall * AppShell::kFrameInterval * 1000));
    else
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

void sleepWhenStill(engine::Stage& stage) {
    const bool calm = !g_game->autoPlayer && !g_game->resourceCheck && !ads::AdsPlugin::get().runsOnTime();
    setQuiet(calm && stage.isQuiet() && page::seconds() - g_game->lastInput > kQuietAfterInputSeconds);
    const bool still = calm && stage.isStill();
    g_game->stillFrames = still ? g_game->stillFrames + 1 : 0;
    if (g_game->stillFrames < 2) return;
    g_game->sleeping = true;
    emscripten_pause_main_loop();
    page::sleeping();
}

void onAnimationFrame() {
    engine::Stage& stage = engine::Stage::get();
    const double now = page::seconds();
    const bool shown = !g_game->firstFrame; // the page shows a frame already
    if (g_game->autoPlayer && !g_game->options.watchable) {
        // As fast as the page allows: steps back to back for a while, the last one drawn.
        while (!stage.endRequested() && page::seconds() - now < kFastPlaySeconds)
            step(stage, engine::Stage::Draw::Skip);
        if (!stage.endRequested()) step(stage, engine::Stage::Draw::Present);
    } else {
        for (int n = g_game->clock.stepsDue(now); n > 0 && !stage.endRequested(); --n)
            step(stage, n == 1 ? engine::Stage::Draw::Present : engine::Stage::Draw::Skip);
    }
    if (stage.endRequested()) {
        finish();
        return;
    }
    if (g_game->resourceCheck && shown) {
        checkResourcesPart(stage);
        if (g_game->finished) return;
    }
    sleepWhenStill(stage);
}

void wake() {
    if (!g_game || g_game->handedOver) return;
    g_game->lastInput = page::seconds();
    setQuiet(false);
    if (!g_game->sleeping) return;
    g_game->sleeping = false;
    g_game->stillFrames = 0;
    g_game->clock.restart();
    emscripten_resume_main_loop();
}

} // namespace

// The page calls these (web/wake.js, web/storage.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE void vorrel_wake() { wake(); }

// A file fetched after the first frame is in place: the music starts if it should be playing.
EMSCRIPTEN_KEEPALIVE void vorrel_late_file_arrived(const char* file) {
    if (!g_game || !engine::Stage::exists()) return;
    const std::string name = lookupName(file);
    engine::Stage::get().files().arrived(name);
    SoundManager* sound = SoundManager::shareInstance();
    if (sound->getCurrentBackgroundSound() == name && sound->isSoundOn())
        sound->resumeLastesBackgroundSound();
    wake();
}

// The storage's trouble, each kind said once on screen (the console has every occurrence).
EMSCRIPTEN_KEEPALIVE void vorrel_storage_problem(const char* kind, const char* detail) {
    if (!g_game || !engine::Stage::exists()) return;
    g_game->storageNotices.report(storageProblemNamed(kind), detail);
    wake();
}

// Another tab takes the game over: no more frames, sound or writes here. The page then stores
// the data folder a last time and lets the other tab have it.
EMSCRIPTEN_KEEPALIVE void vorrel_hand_over() {
    if (!g_game || g_game->handedOver) return;
    g_game->handedOver = true;
    emscripten_pause_main_loop();
    if (engine::Stage::exists()) {
        engine::Stage::get().audio().pauseMusic();
        engine::Stage::get().audio().stopAllEffects();
    }
}

} // extern "C"

namespace {

// Before the settings are read: a record that is not a file is moved aside, so that a good one
// can be written in its place. True when something was moved.
bool setAsideBrokenRecord() {
    std::string error;
    const std::string moved = setAsideNonFile(kSettingsFile, damagedStampNow(), error);
    if (!error.empty()) page::reportError("vorrel: " + error);
    if (moved.empty()) return false;
    page::reportError(std::string("vorrel: ") + kSettingsFile + " was not a file; it was moved aside to " +
                      moved);
    return true;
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
    phone::beforeStart();
    GameStart::Options startOptions;
    startOptions.verbose = options.verbose;
    startOptions.seed = options.seed;
    startOptions.noAds = options.noAds;
    // The game's files are checked after the first frame (checkResourcesPart).
    startOptions.checkFilesLater = true;
    // Events go to the page, not to a file.
    startOptions.analyticsPath = "";
    g_game->start.prepare(startOptions, std::make_unique<host::BrowserHost>(Native::AppActivityClassName,
                                                                            page::makePageCalls()));

    const bool recordSetAside = setAsideBrokenRecord();
    engine::StageOptions stageOptions;
    for (const std::string& file : lateFiles())
        stageOptions.arrivingLater.push_back(lookupName(file));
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

    engine::Stage& stage = engine::Stage::get();
    const GameStart::Result start = g_game->start.start(stageOptions);
    if (start.outcome != GameStart::Outcome::Started) {
        page::reportError(start.outcome == GameStart::Outcome::Damaged
                              ? std::string("vorrel: the game's files are damaged or incomplete")
                              : "vorrel: cannot start the game: " + start.why);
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
    if (recordSetAside) {
        g_game->storageNotices.report(StorageProblem::Broken, "");
        // A good record takes the broken one's place at once, so the next visit finds a file.
        if (!stage.settings().has(SoundManager::kSoundKey))
            stage.settings().setBool(SoundManager::kSoundKey, SoundManager::isSoundOn());
    }
    // Damaged copies are kept to the newest few; the store after it drops the others.
    const std::vector<std::string> pruned = pruneDamagedCopies(kSettingsFile);
    for (const std::string& name : pruned)
        engine::log("vorrel: removed the old damaged copy %s", name.c_str());
    if (recordSetAside || !pruned.empty()) page::syncStorage();
    // Trouble the storage met before the game ran is said now.
    page::storageReady();
    phone::started(stage);
    stage.setFrameHook([&stage] {
        g_game->start.afterFrame(stage);
        if (g_game->autoPlayer && !stage.endRequested()) g_game->autoPlayer->onFrame();
        phone::afterFrame(stage);
    });

    // 0 frames a second: the browser's animation frames drive the loop.
    emscripten_set_main_loop(onAnimationFrame, 0, false);
    return 0;
}
