// The ad plug-in stand-in: units by name from the configuration, cache / isAvailable / show, one
// listener. The network is simulated: a cached unit is ready after the configured delay; a shown
// unit covers the screen with a placeholder until a click or the auto-close time.
// Time moves only through tick(dt), so tests drive it step by step.
#pragma once

#include "ads/AdPlaceholder.h"
#include "ads/AdsConfig.h"
#include "ads/AdsListener.h"

#include <engine/Input.h>
#include <engine/Ref.h>

#include <bitset>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ads {

class AdsPlugin {
public:
    static AdsPlugin& get();

    // Reads the configuration (a name resolved through the engine's files, or a path). A missing
    // or bad file is reported and leaves no unit configured, so every cache fails.
    bool init(const std::string& configFile = "ads.json");
    void init(AdsConfig config);
    // Not owned; null unregisters.
    void setListener(AdsListener* listener) { listener_ = listener; }
    AdsListener* listener() const { return listener_; }
    // Off: every cache fails with "ads disabled".
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // On a touch screen the placeholder says "tap", with a mouse "click".
    void setTouchScreen(bool on) { touchScreen_ = on; }

    void cache(const std::string& unit);
    bool isAvailable(const std::string& unit) const;
    // Shows a loaded unit; does nothing (logged) when it is not loaded or another ad is up.
    void show(const std::string& unit);

    // Advances the simulated network and the shown ad's clock, then reports what happened.
    void tick(float dt);
    // tick() by the stage's game time that passed since the last call (for a per-frame hook
    // that has no dt at hand; the first call only takes the time).
    void followStageTime();

    // True while time moves something: a unit loading, or an ad on screen closing by itself.
    bool runsOnTime() const;

    // The ad on screen.
    bool isShowing() const { return bool(placeholder_); }
    const std::string& showingUnit() const { return showingUnit_; }
    AdPlaceholder* placeholder() const { return placeholder_.get(); }
    // The placeholder on screen, if any, covers a screen of this size.
    void fitToScreen(engine::Size screen);
    // What a click on the placeholder does: away from "Visit" it closes, on it the player leaves.
    void close();
    void visit();
    // Keys while an ad covers the game: Escape, Enter and Space close it when released, and every
    // key pressed meanwhile belongs to the ad. True when the key should go no further. The release
    // of a key pressed before the ad came up goes on, so a press the game began can finish.
    bool takeKey(engine::KeyCode key, engine::KeyPhase phase);

    bool isLoading(const std::string& unit) const;
    const AdsConfig& config() const { return config_; }
    // Forgets units, loads, the ad on screen and queued reports (tests).
    void reset();

private:
    AdsPlugin() = default;
    enum class UnitState { Idle, Loading, Loaded };
    struct Unit {
        UnitState state = UnitState::Idle;
        double remaining = 0;
    };
    void report(std::function<void(AdsListener&)> event);
    void flushReports();
    void keepOnRunningScene();

    AdsConfig config_;
    bool enabled_ = true;
    bool touchScreen_ = false;
    AdsListener* listener_ = nullptr;
    std::map<std::string, Unit> units_;
    std::vector<std::function<void(AdsListener&)>> reports_;
    engine::RefPtr<AdPlaceholder> placeholder_;
    std::string showingUnit_;
    double shownFor_ = 0;
    double lastStageTime_ = -1;
    std::bitset<32> keysPressedOnAd_;
};

} // namespace ads
