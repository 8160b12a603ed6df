// The desktop versions of the host activity's methods and the bridge's receiver.
#include "host/DesktopHost.h"

#include "host/AnalyticsSink.h"
#include "host/BridgeReceiver.h"
#include "host/Signature.h"

#include <engine/Log.h>
#include <engine/Stage.h>

#include <nlohmann/json.hpp>

#ifndef VORREL_VERSION
// Used when the build defines no version; getVersionName returns it as text.
#define VORREL_VERSION "0"
#endif

namespace host {

namespace {

// Throws when there is no first argument or it is not a string, so it relies on callStatic having
// matched the arguments to the signature. The reference points into args and lasts no longer than
// they do.
const std::string& stringArg(const std::vector<HostValue>& args) { return std::get<std::string>(args.at(0)); }

// The bridge hands events with parameters over as a message; the params object is the event.
HostValue receiveBridgeMessage(const std::vector<HostValue>& args) {
    const std::string& text = stringArg(args);
    // Parsed without exceptions, so bad text is logged below and does not throw through
    // callStatic.
    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object() || !message.contains("calling_method_name")) {
        engine::log("bridge receiver: not a message: %s", text.c_str());
        return {};
    }
    const nlohmann::json& method = message["calling_method_name"];
    // Missing params become an empty object, which the sink then refuses because it has no
    // "event_name".
    const nlohmann::json params = message.contains("calling_method_params") ? message["calling_method_params"]
                                                                            : nlohmann::json::object();
    // A method name that is not a string compares unequal and ends in the log branch, where dump()
    // can still print it.
    if (method == "LogEventFirebaseWithParameters" && params.is_object()) {
        // The sink takes text, so the params are serialized again. nlohmann::json sorts its keys,
        // so the parameters reach the log in key order and not in the message's order.
        AnalyticsSink::get().writeJsonObject(
            params.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
    } else {
        engine::log("bridge receiver: no method %s", method.dump().c_str());
    }
    return {};
}

} // namespace

bool isOpenableLink(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) return false;
    // The unsigned type matters: where char is signed, the bytes of non-ASCII UTF-8 characters
    // would be negative, fall below the space and be refused.
    for (const unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    return true;
}

DesktopHost::DesktopHost() { registerMethod(bridgeReceiverKey(), receiveBridgeMessage); }

void DesktopHost::registerActivity(const std::string& activityClass) {
    // Puts every method under the given class, so a call with another class adds a second set and
    // a repeat replaces the first. The result of registerMethod is dropped here: a signature that
    // does not parse leaves its method out without a message.
    auto add = [&](const char* name, const char* signature, Method method) {
        registerMethod({activityClass, name, signature}, std::move(method));
    };
    add("goToLinks", "(Ljava/lang/String;)V", [](const std::vector<HostValue>& args) -> HostValue {
        const std::string& url = stringArg(args);
        if (!isOpenableLink(url)) {
            engine::log("goToLinks: not a web address, not opened: %s", url.c_str());
        } else {
            engine::log("goToLinks: opening %s", url.c_str());
            // Without a stage there is no backend to open the link, and the call ends after
            // logging.
            if (engine::Stage::exists()) engine::Stage::get().backend().openUrl(url);
        }
        return {};
    });
    // The desktop build makes no network calls.
    add("checkInternetConnection", "()Z", [](const std::vector<HostValue>&) -> HostValue { return false; });
    add("destroyGame", "()V", [](const std::vector<HostValue>&) -> HostValue {
        engine::Stage::get().end();
        return {};
    });
    add("gcMemory", "()V", [](const std::vector<HostValue>&) -> HostValue { return {}; });
    add("getVersionName", "()Ljava/lang/String;",
        [](const std::vector<HostValue>&) -> HostValue { return std::string(VORREL_VERSION); });
    add("showTapJoyOfferWall", "()V", [](const std::vector<HostValue>&) -> HostValue {
        engine::log("showTapJoyOfferWall: there is no offer wall on the desktop");
        return {};
    });
    add("isReadyContenOfferWall", "()Z", [](const std::vector<HostValue>&) -> HostValue { return false; });
    add("LogEventFirebase", "(Ljava/lang/String;)V", [](const std::vector<HostValue>& args) -> HostValue {
        // This method carries a name only; events with parameters arrive through
        // receiveBridgeMessage.
        AnalyticsSink::get().write(stringArg(args));
        return {};
    });
}

// The signature is parsed before the map is touched, so a refused registration leaves an earlier
// method under that key in place.
bool DesktopHost::registerMethod(const MethodKey& key, Method method) {
    if (!parseSignature(key.signature)) return false;
    methods_[key] = std::move(method);
    return true;
}

void DesktopHost::unregisterMethod(const MethodKey& key) { methods_.erase(key); }

// No value means the call failed: unknown method, arguments that do not fit, or a result of the
// wrong kind. A void method that ran gives an empty HostValue instead, so callers can tell the two
// apart.
std::optional<HostValue> DesktopHost::callStatic(const MethodKey& method,
                                                 const std::vector<HostValue>& args) {
    const auto found = methods_.find(method);
    const auto signature = parseSignature(method.signature);
    if (found == methods_.end() || !signature) {
        engine::log("host: no static method %s.%s%s", method.classPath.c_str(), method.name.c_str(),
                    method.signature.c_str());
        return std::nullopt;
    }
    // Checked before the call because the methods read their arguments without checks of their
    // own.
    if (!argumentsFit(*signature, args)) {
        engine::log("host: arguments do not fit %s.%s%s", method.classPath.c_str(), method.name.c_str(),
                    method.signature.c_str());
        return std::nullopt;
    }
    // Copy: the method may replace itself in the registry.
    const Method call = found->second;
    HostValue result = call(args);
    // The method has already run at this point, so its effects remain even when its result is
    // refused.
    if (!resultFits(signature->result, result)) {
        engine::log("host: %s.%s returned the wrong kind", method.classPath.c_str(), method.name.c_str());
        return std::nullopt;
    }
    return result;
}

std::unique_ptr<DesktopHost> makeDesktopHost(const std::string& activityClass) {
    auto desktop = std::make_unique<DesktopHost>();
    desktop->registerActivity(activityClass);
    return desktop;
}

} // namespace host
