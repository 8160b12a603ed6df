// Scenario fixture: the real game screen started headless the way the app shell starts it (without
// the splash), with helpers to press buttons, play pairs and read analytics events and sounds.
#pragma once

#include "rules/GameMode.h"
#include "screen/MainGameScreen.h"
#include "screen/Tuvo.h"

#include <driver/TestDriver.h>
#include <engine/Application.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <host/AnalyticsSink.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace screentest {

struct StartOptions {
    long seed = 12345;
    engine::Size frame{1365, 768};
    std::string dataDir; // empty: a fresh temporary folder
    bool keepDataDir = false;
    // Written to the stored settings before the app starts (plain keys and values, encoded here).
    std::map<std::string, std::string> storedData;
    std::optional<bool> storedSound;
    // Null draws nothing (fast); Headless renders real frames for pixel checks and screenshots.
    engine::BackendKind backend = engine::BackendKind::Null;
    engine::Size headlessRoom{}; // room for a frame turned later (headless)

    StartOptions& withFrame(engine::Size size) {
        frame = size;
        return *this;
    }
    StartOptions& withStored(const std::string& key, const std::string& value) {
        storedData[key] = value;
        return *this;
    }
    StartOptions& withDataDir(const std::string& dir) {
        dataDir = dir;
        keepDataDir = true;
        return *this;
    }
    StartOptions& keepingData() {
        keepDataDir = true;
        return *this;
    }
};

// What the app shell's launch does, minus the splash: the game screen is the first scene.
class ScreenApp : public engine::Application {
public:
    explicit ScreenApp(long seed) : seed_(seed) {}
    bool launch() override;
    // As the game's shell: a window turned between upright and wide lays the screen out anew.
    void outputResized(engine::Size outputPixels) override;

private:
    long seed_;
};

class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override;

    void start(const StartOptions& options = {});
    driver::Driver& drive() { return *driver_; }
    MainGameScreen& screen();
    engine::Node* node(const std::string& path); // under rootNode; fails the test when missing

    // Taps the centre of a node that must be shown; the button handlers run inside.
    void press(engine::Node* node);
    void press(const std::string& path) { press(node(path)); }
    // First screen: the mode choice, then the new screen's ready overlay.
    void chooseMode(GameMode mode);
    void startPlaying(GameMode mode = Classic);

    // Analytics events since the last clearRecords(), ad load reports left out.
    std::vector<std::string> events() const;
    // Parameters of the last event of that name (empty when there is none).
    std::map<std::string, std::string> paramsOf(const std::string& name) const;
    std::vector<std::string> effects();
    void clearRecords();

    // A connectable pair of one kind on the current board, in list order; none on a stuck board.
    std::optional<std::pair<Tuvo*, Tuvo*>> findPair();
    void tapTile(Tuvo* tile);
    // Plays one pair through the touch path; false when the board has none.
    bool matchOnePair();
    // Plays pairs (stepping a frame after each so that the loop can reshuffle) until at most
    // `leave` tiles remain.
    void playPairsUntil(size_t leave);
    bool menuEnabled();

    std::unique_ptr<ScreenApp> app_;
    std::unique_ptr<driver::Driver> driver_;
};

// Plain key/value through the game's own encoding, as the store holds them.
std::string storedValue(const std::string& settingsFile, const std::string& key);

} // namespace screentest
