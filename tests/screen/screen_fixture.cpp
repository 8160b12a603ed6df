// Scenario fixture: launch like the app shell, then drive the game screen through taps and keys.
#include "ScreenFixture.h"
#include "data/GameRandom.h"

#include "app/AppShell.h"
#include "app/DesignResolution.h"
#include "data/DataGlobal.h"
#include "screen/CellTap.h"
#include "services/AdsDelegate.h"
#include "services/Native.h"
#include "services/SoundManager.h"

#include <ads/AdsPlugin.h>
#include <engine/Settings.h>
#include <engine/Stage.h>
#include <engine/Widgets.h>
#include <host/DesktopHost.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace screentest {

namespace fs = std::filesystem;

// Starts the game inside a test and supplies the steps to play it. start() prepares a data folder,
// installs the desktop host and builds a driver around ScreenApp, whose launch() sets up the view,
// search paths, random seed, ads and first scene. startPlaying() then goes from the first-time
// popup through the ready layer to a scheduled update, after which press() and tapTile() give the
// input. events(), effects() and storedValue() read back what was reported, played and saved.
void ScreenApp::outputResized(engine::Size outputPixels) { AppShell::followOutput(outputPixels); }

bool ScreenApp::launch() {
    engine::Stage& stage = engine::Stage::get();
    if (!stage.view()) stage.setView(engine::View::create("Vorrel test", stage.backend().framePixels()));
    engine::View& view = *stage.view();
    const DesignResolution resolution = designResolutionForFrame(view.frameSize());
    view.setDesignResolution(resolution.width, resolution.height, resolution.policy);
    for (const char* folder : {resolution.folder, "CSD", "Plists", "Commons", "Tuvo", "Sounds"})
        stage.files().addSearchPath(folder);
    // Seeded before the scene is created, so whatever the scene draws from this generator repeats
    // for the same seed.
    gameRandom().reseed(seed_);

    // One interstitial unit and no ticking: a request leaves it loading, so no ad ever covers the
    // screen, and the test can see that one was asked for.
    static AdsDelegate delegate;
    ads::AdsConfig config;
    config.unitIds["interstitial"] = "test-interstitial";
    ads::AdsPlugin::get().init(config);
    ads::AdsPlugin::get().setListener(&delegate);
    ads::AdsPlugin::get().cache("interstitial");

    stage.setAnimationInterval(1.0f / 60.0f);
    stage.runWithScene(MainGameScreen::scene());
    return true;
}

namespace {
// mkdtemp() replaces the six X characters in place, so the string that was passed in becomes the
// folder's real name. An empty result means that no folder was made.
std::string tempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vorrel-screen-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}
std::string ownedFolder; // removed at tear-down unless kept
} // namespace

void ScreenTest::start(const StartOptions& options) {
    std::string dir = options.dataDir;
    if (dir.empty()) {
        dir = tempFolder();
        if (!options.keepDataDir) ownedFolder = dir;
    }
    if (!options.storedData.empty() || options.storedSound) {
        // Written before the driver starts, so the game finds the values at launch. Keys and
        // values are both encoded, as storedValue() expects when it reads them back. The block
        // ends this Settings object before the driver is given the folder.
        engine::Settings settings(dir + "/settings.json");
        DataGlobal* data = DataGlobal::getInstance();
        for (const auto& [key, value] : options.storedData)
            settings.setString(data->encoded(key), data->encoded(value));
        if (options.storedSound) settings.setBool(SoundManager::kSoundKey, *options.storedSound);
    }
    // The sink is shared by all tests in the process. Clearing it before the launch drops old
    // events but keeps those the launch itself sends.
    host::AnalyticsSink::get().clear();
    // As the desktop program does before it starts the game.
    host::install(host::makeDesktopHost(Native::AppActivityClassName));
    app_ = std::make_unique<ScreenApp>(options.seed);
    driver::DriverOptions driverOptions;
    driverOptions.backend = options.backend;
    driverOptions.resourceRoot = VORREL_TEST_RESOURCES;
    driverOptions.frameSize = options.frame;
    driverOptions.headlessRoom = options.headlessRoom;
    driverOptions.dataDir = dir;
    driver_ = std::make_unique<driver::Driver>(*app_, driverOptions);
    ASSERT_TRUE(driver_->started()) << engine::Stage::get().error();
    ASSERT_NE(MainGameScreen::s_Instance, nullptr);
}

// Can be called more than once: a second call finds no driver and an empty folder name. A folder
// given by the caller is not removed, since only start()'s own temporary one is put in
// ownedFolder.
void ScreenTest::TearDown() {
    driver_.reset();
    host::install(nullptr);
    if (!ownedFolder.empty()) {
        std::error_code ec;
        fs::remove_all(ownedFolder, ec);
        ownedFolder.clear();
    }
}

MainGameScreen& ScreenTest::screen() {
    EXPECT_NE(MainGameScreen::s_Instance, nullptr);
    return *MainGameScreen::s_Instance;
}

engine::Node* ScreenTest::node(const std::string& path) {
    engine::Node* n = screen().getRootNode()->find(path);
    EXPECT_NE(n, nullptr) << "no node " << path;
    return n;
}

// A failed ASSERT returns from this helper only, not from the test that called it. The visibility
// check matters because a tap at a hidden node's centre could land on something else.
void ScreenTest::press(engine::Node* target) {
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->isShownInTree()) << "pressing a hidden node " << target->name();
    drive().tap(drive().centreOf(target));
}

void ScreenTest::chooseMode(GameMode mode) {
    MainGameScreen& first = screen();
    ASSERT_TRUE(first.getFirstTimePopup()->isVisible());
    press(mode == Classic ? static_cast<engine::Node*>(first.getClassicFirstButton())
                          : first.getExtendFirstButton());
    // The press may change the scene, so s_Instance is read again here and `first` is no longer
    // used.
    ASSERT_NE(MainGameScreen::s_Instance, nullptr);
    ASSERT_TRUE(screen().getIsShowReady());
}

void ScreenTest::startPlaying(GameMode mode) {
    chooseMode(mode);
    press("ReadyLayer/Resume");
    ASSERT_FALSE(screen().getIsShowReady());
    ASSERT_TRUE(screen().isUpdateScheduled());
}

std::vector<std::string> ScreenTest::events() const {
    std::vector<std::string> names;
    for (const std::string& name : host::AnalyticsSink::get().names())
        if (name.rfind("ReceiveAd_", 0) != 0 && name.rfind("FailReceiveAd_", 0) != 0) names.push_back(name);
    return names;
}

std::map<std::string, std::string> ScreenTest::paramsOf(const std::string& name) const {
    const auto& all = host::AnalyticsSink::get().events();
    // Searched from the end, so the latest event of that name wins. An unknown name gives an empty
    // map.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->name == name) return it->params;
    return {};
}

std::vector<std::string> ScreenTest::effects() {
    engine::RecordingAudio* audio = drive().recordedAudio();
    return audio ? audio->effects() : std::vector<std::string>{};
}

void ScreenTest::clearRecords() {
    host::AnalyticsSink::get().clear();
    if (engine::RecordingAudio* audio = drive().recordedAudio()) audio->clear();
}

// Returns the first joinable pair in list order. LineDrawing::Skip keeps the search from drawing a
// line for each pair it tries. The pointers do not own the tiles and must not be used once the
// pair has been matched.
std::optional<std::pair<Tuvo*, Tuvo*>> ScreenTest::findPair() {
    MainGameScreen& s = screen();
    for (size_t i = 0; i < s.getListTuvo().size(); ++i) {
        for (size_t j = i + 1; j < s.getListTuvo().size(); ++j) {
            Tuvo* a = s.getListTuvo()[i].get();
            Tuvo* b = s.getListTuvo()[j].get();
            if (a->getType() != b->getType()) continue;
            BoardPos pa = a->getPosInBoard(), pb = b->getPosInBoard();
            if (s.isChooseCorrect(pa, pb, MainGameScreen::LineDrawing::Skip)) return std::make_pair(a, b);
        }
    }
    return std::nullopt;
}

void ScreenTest::tapTile(Tuvo* tile) { tapCell(drive().stage(), screen(), tile->getPosInBoard()); }

// True means that a pair was found and tapped; whether it was removed is for the caller to check.
bool ScreenTest::matchOnePair() {
    auto pair = findPair();
    if (!pair) return false;
    tapTile(pair->first);
    tapTile(pair->second);
    return true;
}

void ScreenTest::playPairsUntil(size_t leave) {
    // Clearing 112 tiles takes 56 matches, so 400 rounds leave room for reshuffles, and a board
    // that never clears ends in a failed check instead of an endless loop. Tiles go in twos: with
    // `leave` at 5 the loop stops at 4, hence ASSERT_LE.
    for (int guard = 0; guard < 400 && screen().getListTuvo().size() > leave; ++guard) {
        if (!matchOnePair()) {
            drive().step(1); // the loop reshuffles a stuck board
            continue;
        }
        drive().step(1);
    }
    ASSERT_LE(screen().getListTuvo().size(), leave);
}

bool ScreenTest::menuEnabled() {
    bool all = true, none = true;
    for (const char* name : {"New", "Exit", "Pause", "Top", "Rate", "SoundOn", "SoundOff"}) {
        const bool on = static_cast<engine::Button*>(node(name))->isEnabled();
        all = all && on;
        none = none && !on;
    }
    // A mixed state fails the test here and returns false.
    EXPECT_TRUE(all || none) << "menu buttons switched apart";
    return all;
}

std::string storedValue(const std::string& settingsFile, const std::string& key) {
    engine::Settings settings(settingsFile);
    DataGlobal* data = DataGlobal::getInstance();
    // A missing key gives an empty string, which is returned without being decoded.
    const std::string raw = settings.getString(data->encoded(key), "");
    return raw.empty() ? std::string() : data->decoded(raw);
}

} // namespace screentest
