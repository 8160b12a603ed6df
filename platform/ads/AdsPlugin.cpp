// The simulated ad network and the placeholder's life on screen.
#include "ads/AdsPlugin.h"

#include <engine/Log.h>
#include <engine/Stage.h>

namespace ads {

// Simulates an ad network and runs the one ad that can be on screen. A unit goes from Idle to
// Loading in cache(), to Loaded in tick(), and back to Idle in show(), which puts up the
// placeholder. Load results are queued and handed out by tick(), so the listener is not called
// from inside cache(), while show(), close() and visit() call it directly. The placeholder follows
// the running scene until it is closed or its time runs out.
AdsPlugin& AdsPlugin::get() {
    static AdsPlugin* instance = new AdsPlugin(); // lives for the process
    return *instance;
}

bool AdsPlugin::init(const std::string& configFile) {
    std::optional<std::string> text;
    // The engine's file lookup needs a stage; without one, or when it finds nothing, the name is
    // read as a plain path.
    if (engine::Stage::exists()) text = engine::Stage::get().files().readText(configFile);
    if (!text) text = engine::readFile(configFile);
    if (!text) {
        engine::reportError("%s: the ad configuration cannot be read; no ad units", configFile.c_str());
        init(AdsConfig{});
        return false;
    }
    AdsConfig config;
    std::string error;
    if (!parseAdsConfig(*text, configFile, config, error)) {
        engine::reportError("%s; no ad units", error.c_str());
        init(AdsConfig{});
        return false;
    }
    init(std::move(config));
    return true;
}

void AdsPlugin::init(AdsConfig config) {
    config_ = std::move(config);
    // Units already loading or loaded are dropped with the old configuration. show() relies on
    // units_ holding only configured names.
    units_.clear();
    engine::log("ads: initialised with %zu units", config_.unitIds.size());
}

void AdsPlugin::report(std::function<void(AdsListener&)> event) { reports_.push_back(std::move(event)); }

void AdsPlugin::flushReports() {
    // A handler may cache again, which queues new reports for the next tick.
    std::vector<std::function<void(AdsListener&)>> due;
    due.swap(reports_);
    for (auto& event : due) {
        // The listener is looked up again for each event because a handler may unregister it.
        // Events due while there is none are dropped.
        if (listener_) event(*listener_);
    }
}

void AdsPlugin::cache(const std::string& unit) {
    std::string reason;
    if (!enabled_)
        reason = "ads disabled";
    else if (!config_.unitIds.count(unit))
        reason = "no ad unit named " + unit;
    if (!reason.empty()) {
        engine::log("ads: cache %s failed: %s", unit.c_str(), reason.c_str());
        report([unit, reason](AdsListener& l) { l.onAdFailedToLoad(unit, reason); });
        return;
    }
    Unit& state = units_[unit];
    if (state.state != UnitState::Idle) return; // already loading or loaded
    // Even with a delay of 0 the unit becomes available only in the next tick(), never within this
    // call.
    state.state = UnitState::Loading;
    state.remaining = config_.loadDelaySeconds;
    engine::log("ads: caching %s", unit.c_str());
}

bool AdsPlugin::isAvailable(const std::string& unit) const {
    const auto found = units_.find(unit);
    return enabled_ && found != units_.end() && found->second.state == UnitState::Loaded;
}

bool AdsPlugin::isLoading(const std::string& unit) const {
    const auto found = units_.find(unit);
    return found != units_.end() && found->second.state == UnitState::Loading;
}

void AdsPlugin::show(const std::string& unit) {
    if (placeholder_) {
        engine::log("ads: show %s ignored, %s is on screen", unit.c_str(), showingUnit_.c_str());
        return;
    }
    if (!isAvailable(unit)) {
        engine::log("ads: show %s ignored, it is not loaded", unit.c_str());
        return;
    }
    if (!engine::Stage::exists() || !engine::Stage::get().runningScene()) {
        engine::log("ads: show %s ignored, nothing on screen", unit.c_str());
        return;
    }
    // The unit must be cached again before it can be shown again.
    units_[unit].state = UnitState::Idle; // an ad is shown once
    showingUnit_ = unit;
    shownFor_ = 0;
    engine::Size screen = engine::Stage::get().visibleSize();
    if (screen.width <= 0 || screen.height <= 0) screen = engine::Stage::get().backend().framePixels();
    placeholder_ = AdPlaceholder::create(unit, config_.unitIds[unit], screen, touchScreen_);
    placeholder_->onClose = [this] { close(); };
    placeholder_->onVisit = [this] { visit(); };
    engine::log("ads: showing %s", unit.c_str());
    if (listener_) listener_->onAdWillPresent(unit);
    // Runs after the listener's handler; if that handler closed the ad, there is no placeholder
    // left and nothing is added.
    keepOnRunningScene();
}

void AdsPlugin::fitToScreen(engine::Size screen) {
    if (placeholder_) placeholder_->fit(screen);
}

void AdsPlugin::keepOnRunningScene() {
    engine::Scene* scene = engine::Stage::exists() ? engine::Stage::get().runningScene() : nullptr;
    // A scene change leaves the placeholder under the old scene. tick() calls this each time, so
    // the ad moves to the new scene; when it is already there nothing is done.
    if (!placeholder_ || !scene || placeholder_->parent() == scene) return;
    engine::RefPtr<AdPlaceholder> keep = placeholder_;
    if (keep->parent()) keep->removeFromParent(engine::Cleanup::KeepActions);
    scene->addChild(keep, AdPlaceholder::kLocalZ, AdPlaceholder::kNodeName);
}

void AdsPlugin::close() {
    if (!placeholder_) return;
    const std::string unit = showingUnit_;
    engine::log("ads: closing %s", unit.c_str());
    if (listener_) listener_->onAdWillDismiss(unit);
    // Clearing placeholder_ before onAdDismissed makes isShowing() false by then, so the handler
    // may show another loaded unit. The local reference keeps the node alive until it is off the
    // scene, and the copied name outlives the clearing of showingUnit_.
    engine::RefPtr<AdPlaceholder> gone = std::move(placeholder_);
    showingUnit_.clear();
    gone->removeFromParent();
    if (listener_) listener_->onAdDismissed(unit);
}

bool AdsPlugin::takeKey(engine::KeyCode key, engine::KeyPhase phase) {
    const size_t bit = static_cast<size_t>(key) % keysPressedOnAd_.size();
    // Any phase but a release counts as a press: it is marked as the ad's and kept from the game.
    if (phase != engine::KeyPhase::Released) {
        if (!placeholder_) return false;
        keysPressedOnAd_.set(bit);
        return true;
    }
    const bool pressedOnAd = keysPressedOnAd_.test(bit);
    keysPressedOnAd_.reset(bit);
    // The ad may have closed by itself while the key was down. The release of a press it took is
    // still held back, so the game sees no release without a press.
    if (!placeholder_) return pressedOnAd;
    const bool closes =
        key == engine::KeyCode::Back || key == engine::KeyCode::Enter || key == engine::KeyCode::Space;
    // Back closes the ad wherever its press began. Enter and Space must also have been pressed on
    // the ad: Enter held from the game and let go now leaves the ad up and returns false.
    if (key == engine::KeyCode::Back || (closes && pressedOnAd)) {
        close();
        return true;
    }
    // Enter or Space held since before the ad: its release ends the press the game began.
    return !closes;
}

void AdsPlugin::visit() {
    if (!placeholder_) return;
    // Nothing is opened: the desktop build never goes to the network.
    engine::log("ads: visit %s", showingUnit_.c_str());
    if (listener_) listener_->onAdLeftApplication(showingUnit_);
}

void AdsPlugin::tick(float dt) {
    for (auto& [name, unit] : units_) {
        if (unit.state != UnitState::Loading) continue;
        unit.remaining -= dt;
        // The small slack absorbs rounding when many steps add up to the delay.
        if (unit.remaining <= 1e-9) {
            unit.state = UnitState::Loaded;
            engine::log("ads: %s loaded", name.c_str());
            report([name = name](AdsListener& l) { l.onAdLoaded(name); });
        }
    }
    // Must come after the loop: a handler that calls cache() may insert into units_, which should
    // not happen while it is being walked.
    flushReports();
    if (placeholder_) {
        keepOnRunningScene();
        shownFor_ += dt;
        // With a time of 4 seconds and steps of 0.5, the ad closes on the eighth tick.
        if (shownFor_ + 1e-9 >= config_.autoCloseSeconds) close();
    }
}

// Loaded and idle units wait for a call, not for time, so they do not count.
bool AdsPlugin::runsOnTime() const {
    if (placeholder_) return true;
    for (const auto& entry : units_)
        if (entry.second.state == UnitState::Loading) return true;
    return false;
}

void AdsPlugin::followStageTime() {
    if (!engine::Stage::exists()) return;
    const double now = engine::Stage::get().gameTime();
    // A restarted stage starts its time again from 0.
    if (lastStageTime_ < 0 || now < lastStageTime_) {
        lastStageTime_ = now;
        return;
    }
    const double dt = now - lastStageTime_;
    lastStageTime_ = now;
    tick(static_cast<float>(dt));
}

// Takes the ad down without telling the listener. The configuration, the listener and the enabled
// and touch settings stay as they are.
void AdsPlugin::reset() {
    lastStageTime_ = -1;
    if (placeholder_) placeholder_->removeFromParent();
    placeholder_.reset();
    showingUnit_.clear();
    units_.clear();
    reports_.clear();
    shownFor_ = 0;
    keysPressedOnAd_.reset();
}

} // namespace ads
