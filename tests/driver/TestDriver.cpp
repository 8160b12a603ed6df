// Headless driving of the engine for tests and benchmarks.
#include "TestDriver.h"

#include <engine/Taps.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#ifndef VORREL_TEST_RESOURCES
// Without a path from the build the default resource root is an empty text.
#define VORREL_TEST_RESOURCES ""
#endif

namespace driver {

namespace fs = std::filesystem;

namespace {
// mkdtemp writes the real name over the X's in the string's own buffer. On failure the result is
// empty, and the driver then passes on no settings file.
std::string makeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vorrel-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}
} // namespace

// The log capture is made before the stage starts, so start-up messages are caught. As a member it
// also outlives the destructor's body and hears the shutdown.
Driver::Driver(engine::Application& app, DriverOptions options)
    : log_(std::make_unique<engine::LogCapture>()) {
    dataDir_ = options.dataDir;
    if (dataDir_.empty()) {
        dataDir_ = makeTempFolder();
        // Only a folder made here may be deleted later, never one the caller named.
        ownsDataDir_ = !options.keepDataDir;
    }
    engine::StageOptions so;
    so.backend.kind = options.backend;
    so.backend.frameSize = options.frameSize;
    so.backend.headlessRoom = options.headlessRoom;
    so.audio = options.audio;
    so.arrivingLater = options.arrivingLater;
    so.makeBackend = options.makeBackend;
    so.resourceRoot =
        options.resourceRoot.empty() ? std::string(VORREL_TEST_RESOURCES) : options.resourceRoot;
    so.settingsFile = dataDir_.empty() ? std::string() : dataDir_ + "/settings.json";
    so.fixedStep = true;
    // A failed start does not throw; callers find out through started().
    started_ = engine::Stage::get().start(app, so);
}

Driver::~Driver() {
    // The stage stops first because its settings file lies in the folder removed next.
    engine::Stage::get().shutdown();
    if (ownsDataDir_ && !dataDir_.empty()) {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

void Driver::step(int frames) {
    // Checked before every frame, so fewer frames than asked may run.
    for (int i = 0; i < frames && !stage().endRequested(); ++i)
        stage().frame();
}

void Driver::stepSeconds(double seconds) {
    const double interval = stage().animationInterval();
    // Rounds to the nearest frame: at 1/60 s, 0.02 s is 1.2 frames and runs one.
    const int frames = static_cast<int>(seconds / interval + 0.5);
    step(frames);
}

void Driver::touch(engine::TouchPhase phase, engine::Vec2 p) { stage().dispatchTouch(phase, p); }

void Driver::tap(engine::Vec2 p) { engine::tap(stage(), p); }

engine::Vec2 Driver::centreOf(engine::Node* node) const { return engine::centreOf(*node); }

bool Driver::tapNode(const std::string& path, engine::Node* from) {
    engine::Node* root = from;
    if (!root) {
        engine::Scene* scene = engine::Stage::get().runningScene();
        if (!scene || scene->children().empty()) return false;
        root = scene->children().front().get();
    }
    return engine::tapNode(stage(), root->find(path));
}

void Driver::pressKey(engine::KeyCode key) { stage().dispatchKeyReleased(key); }

void Driver::strikeKey(engine::KeyCode key) { engine::strikeKey(stage(), key); }

engine::RecordingAudio* Driver::recordedAudio() {
    if (!engine::Stage::exists()) return nullptr;
    return dynamic_cast<engine::RecordingAudio*>(&stage().audio());
}

} // namespace driver
