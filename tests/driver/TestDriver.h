// Drives the engine headless for tests and benchmarks: start, step frames with a fixed dt, tap points
// and nodes (through engine/Taps.h, as the built-in player taps), press keys, read the log.
#pragma once

#include <engine/Log.h>
#include <engine/Stage.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace driver {

struct DriverOptions {
    engine::BackendKind backend = engine::BackendKind::Headless;
    engine::Size frameSize{1365, 768};
    engine::Size headlessRoom{}; // see engine::BackendOptions::headlessRoom
    engine::AudioKind audio = engine::AudioKind::Recording;
    std::string resourceRoot;               // default: the source tree's resources (VORREL_TEST_RESOURCES)
    std::string dataDir;                    // empty: a fresh temporary folder removed by the driver
    bool keepDataDir = false;               // leave the folder behind (restart tests)
    std::vector<std::string> arrivingLater; // StageOptions::arrivingLater
    std::function<std::unique_ptr<engine::Backend>()> makeBackend; // StageOptions::makeBackend
};

class Driver {
public:
    explicit Driver(engine::Application& app, DriverOptions options = {});
    ~Driver(); // shuts the stage down (leave hooks run) and removes a temporary data folder

    bool started() const { return started_; }
    const std::string& dataDir() const { return dataDir_; }
    engine::Stage& stage() { return engine::Stage::get(); }

    // Frames with the fixed step of the animation interval.
    void step(int frames = 1);
    void stepSeconds(double seconds);

    // A tap is a touch that begins and ends at one design point, dispatched between frames.
    void tap(engine::Vec2 designPoint);
    void touch(engine::TouchPhase phase, engine::Vec2 designPoint);
    // Taps the centre of the node at `path` under the running scene's first child (or `from`).
    // Returns false when the node is missing or hidden.
    bool tapNode(const std::string& path, engine::Node* from = nullptr);
    engine::Vec2 centreOf(engine::Node* node) const;
    // The key's release alone, straight to the scene (the phone's back key reports only that).
    void pressKey(engine::KeyCode key);
    // Down and up again through the stage's whole key path, hooks first, as a keyboard does.
    void strikeKey(engine::KeyCode key);

    engine::RecordingAudio* recordedAudio();
    const engine::LogCapture& log() const { return *log_; }

private:
    bool started_ = false;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<engine::LogCapture> log_;
};

} // namespace driver
