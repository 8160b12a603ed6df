// The analytics facade every part of the game calls, with the screen and action names that
// ad events carry.
#pragma once

#include <bridge/MessageBridge.h>

#include <string>

// Event parameters: keys in order, text values.
using EventParams = bridge::ValueMap;

class AnalyticsManager {
public:
    static void logEvent(const std::string& name);
    static void logEventWithParameters(const std::string& name, const EventParams& params);
    // network, flag and value do not change the event (callers pass "Google", false, 0).
    static void logInterstitialAdsEvent(const std::string& name, const std::string& network, bool flag,
                                        int value);
    static void logBannerAdsEvent(const std::string& name, const std::string& network, bool flag, int value);

    // An empty text keeps the old name.
    static void setCurrentScreenName(const std::string& name);
    static void setCurrentActionName(const std::string& name);
    static std::string getCurrentScreenName();
    static std::string getCurrentActionName();
    // Both names back to their values at start-up (tests).
    static void resetNames();

private:
    static std::string currentScreenName;
    static std::string currentActionName;
};
