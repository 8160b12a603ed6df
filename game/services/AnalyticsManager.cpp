// AnalyticsManager: names the context of ad events and hands events to FireBaseAnalytics.
#include "services/AnalyticsManager.h"

#include "data/DataGlobal.h"
#include "services/FireBaseAnalytics.h"

#include <engine/Log.h>

namespace {
// Logs the game's events and passes them to FireBaseAnalytics, with or without parameters. Two
// static names persist between calls and give ad events their context: interstitial events carry
// the action name and game mode, banner events the screen name. Set the names before logging the
// ad event that should carry them.
constexpr const char* kFirstScreenName = "MainMenu";
constexpr const char* kFirstActionName = "Home";
} // namespace

std::string AnalyticsManager::currentScreenName = kFirstScreenName;
std::string AnalyticsManager::currentActionName = kFirstActionName;

// Shares its constants with the definitions above, so reset and start-up values cannot drift
// apart.
void AnalyticsManager::resetNames() {
    currentScreenName = kFirstScreenName;
    currentActionName = kFirstActionName;
}

void AnalyticsManager::logEvent(const std::string& name) {
    engine::log("Event firebase: %s", name.c_str());
    FireBaseAnalytics::logEvent(name);
}

void AnalyticsManager::logEventWithParameters(const std::string& name, const EventParams& params) {
    // Only the name is logged here; FireBaseAnalytics logs the parameter count.
    engine::log("Event firebase: %s", name.c_str());
    FireBaseAnalytics::logEventWithParameters(name, params);
}

void AnalyticsManager::logInterstitialAdsEvent(const std::string& name, const std::string&, bool, int) {
    // The mode is read at the moment of logging, so a mode change made earlier shows up in the
    // event.
    const EventParams params{
        {"action_name", currentActionName},
        {"mode_game", std::string(gameModeName(DataGlobal::getInstance()->getModeGame()))},
    };
    logEventWithParameters(name, params);
}

void AnalyticsManager::logBannerAdsEvent(const std::string& name, const std::string&, bool, int) {
    logEventWithParameters(name, EventParams{{"screen_name", currentScreenName}});
}

void AnalyticsManager::setCurrentScreenName(const std::string& name) {
    if (!name.empty()) currentScreenName = name;
}

void AnalyticsManager::setCurrentActionName(const std::string& name) {
    if (!name.empty()) currentActionName = name;
}

std::string AnalyticsManager::getCurrentScreenName() { return currentScreenName; }
std::string AnalyticsManager::getCurrentActionName() { return currentActionName; }
