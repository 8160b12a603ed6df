// Random play of the whole app, headless: taps on buttons and anywhere, pairs, keys and waits, with
// the game's invariants checked after every frame.
#pragma once

#include "screen/MainGameScreen.h"

#include <TestDriver.h>
#include <engine/Input.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace monkey {

struct MonkeyOptions {
    uint64_t frames = 20000;
    uint32_t seed = 1;
    engine::BackendKind backend = engine::BackendKind::Null;
};

struct MonkeyFigures {
    uint64_t frames = 0, actions = 0, buttonTaps = 0, anywhereTaps = 0, tileTaps = 0, pairs = 0, keys = 0,
             waits = 0, restarts = 0;
    std::map<std::string, uint64_t> framesOn; // frames seen on each screen
    std::map<std::string, uint64_t> visits;   // times each screen came up
    // Every node the game looked up, as "layout file: path from the layout's root".
    std::set<std::string> lookups;
};

class Monkey {
public:
    explicit Monkey(MonkeyOptions options);
    ~Monkey();
    // Plays until the frames are spent or an invariant breaks; returns the first broken one
    // (with the last actions), empty when all held.
    std::string run();
    const MonkeyFigures& figures() const { return figures_; }

private:
    void startApp();
    void act();
    void frame();
    std::string check();
    std::string screenName() const;
    void tapButton();
    void tapAnywhere();
    void tapTile();
    void playPair();
    void pressKey();
    void wait();
    void note(const std::string& action);
    uint32_t roll(uint32_t below) { return std::uniform_int_distribution<uint32_t>(0, below - 1)(rng_); }

    MonkeyOptions options_;
    MonkeyFigures figures_;
    std::mt19937 rng_;
    std::string dataDir_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<driver::Driver> driver_;
    std::deque<std::string> lastActions_;
    uint64_t pendingWait_ = 0;
    uint64_t lastLongWait_ = 0;
    bool steady_ = false;
    uint32_t actionsInStretch_ = 0;
    std::string broken_;
    std::string lastScreen_;
};

} // namespace monkey
