// FireBaseAnalytics: hands events to the host.
#include "services/FireBaseAnalytics.h"

#include "services/Native.h"

#include <engine/Log.h>
#include <host/Host.h>

// Sends events to the host by two routes: a bare name as a static call, a name with parameters as
// one map over the message bridge. Neither method reports back whether the event arrived.
void FireBaseAnalytics::logEvent(const std::string& name) {
    Native::host().callStatic({Native::AppActivityClassName, "LogEventFirebase", "(Ljava/lang/String;)V"},
                              {name});
}

void FireBaseAnalytics::logEventWithParameters(const std::string& name, const EventParams& params) {
    EventParams message;
    message["event_name"] = name;
    for (const auto& [key, value] : params)
        message[key] = value; // a parameter "event_name" wins
    // The count includes "event_name", so one parameter under another key logs as 2.
    engine::log("logEventWithParameters %s: %zu parameters", name.c_str(), message.size());
    bridge::send(kBridgeMethod, message);
    engine::log("logEventWithParameters %s: handed to the bridge", name.c_str());
}
