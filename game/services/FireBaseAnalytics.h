// The analytics sink on the game's side: plain events as a host call, events with parameters
// through the message bridge.
#pragma once

#include "services/AnalyticsManager.h"

#include <string>

class FireBaseAnalytics {
public:
    static void logEvent(const std::string& name);
    static void logEventWithParameters(const std::string& name, const EventParams& params);
    static constexpr const char* kBridgeMethod = "LogEventFirebaseWithParameters";
};
