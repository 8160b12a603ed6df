// The browser host's methods: each reaches a function of the page.
#include "host/browser/BrowserHost.h"

#include "host/BridgeReceiver.h"
#include "host/DesktopHost.h"
#include "host/Signature.h"

#include <engine/Log.h>
#include <engine/Stage.h>

#include <nlohmann/json.hpp>

namespace host {

namespace {

// Relies on callStatic having matched `args` to the signature first: both at() and get() throw
// when there is no first argument or it is not a string.
const std::string& stringArg(const std::vector<HostValue>& args) { return std::get<std::string>(args.at(0)); }

// Writes one line without indentation. Bytes that are not valid UTF-8 become U+FFFD, where the
// default error handler would throw.
std::string dumpJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// Fills the table that callStatic looks methods up in. Many of the stored lambdas capture `this`
// to reach `page_`, so they are only good while this object lives at the same address.
BrowserHost::BrowserHost(const std::string& activityClass, std::unique_ptr<PageCalls> page)
    : page_(std::move(page)) {
    add(bridgeReceiverKey(), [this](const std::vector<HostValue>& args) -> HostValue {
        receiveBridgeMessage(stringArg(args));
        return {};
    });
    auto activity = [&](const char* name, const char* signature, Method method) {
        add({activityClass, name, signature}, std::move(method));
    };
    // A refused address is logged, but the call still counts as answered: the caller gets a void
    // result, not nullopt.
    activity("goToLinks", "(Ljava/lang/String;)V", [this](const std::vector<HostValue>& args) -> HostValue {
        const std::string& url = stringArg(args);
        if (isOpenableLink(url))
            page_->openLink(url);
        else
            engine::log("goToLinks: not a web address, not opened: %s", url.c_str());
        return {};
    });
    // As on the desktop: the placeholders stand in for every network service.
    activity("checkInternetConnection", "()Z",
             [](const std::vector<HostValue>&) -> HostValue { return false; });
    // The front end's loop sees the end request and tells the page.
    activity("destroyGame", "()V", [](const std::vector<HostValue>&) -> HostValue {
        // Before a stage exists there is nothing to end, and the call does nothing.
        if (engine::Stage::exists()) engine::Stage::get().end();
        return {};
    });
    // Registered with an empty body so that the call is found and answers void; without the entry
    // callStatic would log it as missing and return nullopt.
    activity("gcMemory", "()V", [](const std::vector<HostValue>&) -> HostValue { return {}; });
    activity("getVersionName", "()Ljava/lang/String;",
             [this](const std::vector<HostValue>&) -> HostValue { return page_->versionText(); });
    activity("showTapJoyOfferWall", "()V", [](const std::vector<HostValue>&) -> HostValue {
        engine::log("showTapJoyOfferWall: there is no offer wall in the browser");
        return {};
    });
    activity("isReadyContenOfferWall", "()Z",
             [](const std::vector<HostValue>&) -> HostValue { return false; });
    activity("LogEventFirebase", "(Ljava/lang/String;)V",
             [this](const std::vector<HostValue>& args) -> HostValue {
                 // Wraps the bare name in an object, so "level_up" goes out as
                 // {"event_name":"level_up"}. Building it as JSON also escapes any quotes in the
                 // name.
                 page_->analyticsEvent(dumpJson(nlohmann::json{{"event_name", stringArg(args)}}));
                 return {};
             });
}

// Adding the same class, name and signature again replaces the earlier method.
void BrowserHost::add(const MethodKey& key, Method method) { methods_[key] = std::move(method); }

// Events with parameters come as a bridge message whose params object is the event.
void BrowserHost::receiveBridgeMessage(const std::string& text) {
    // With exceptions turned off, text that is not JSON gives a discarded value, which the next
    // check catches.
    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    // The key must be known to exist before the lookup below, because operator[] on a const object
    // does not allow a missing one.
    if (message.is_discarded() || !message.is_object() || !message.contains("calling_method_name")) {
        engine::log("bridge receiver: not a message: %s", text.c_str());
        return;
    }
    const nlohmann::json& method = message["calling_method_name"];
    const auto params = message.find("calling_method_params");
    // The end() test has to come before `params` is dereferenced. A method name that is not a
    // string simply compares unequal and ends up in the log.
    if (method == "LogEventFirebaseWithParameters" && params != message.end() && params->is_object() &&
        params->contains("event_name")) {
        // The params object is sent on whole, so "event_name" and the event's other fields stay
        // side by side at the top level.
        page_->analyticsEvent(dumpJson(*params));
    } else {
        engine::log("bridge receiver: no method %s", method.dump().c_str());
    }
}

std::optional<HostValue> BrowserHost::callStatic(const MethodKey& method,
                                                 const std::vector<HostValue>& args) {
    // The signature is part of the key, so a known name asked for with another signature is not
    // found.
    const auto found = methods_.find(method);
    const auto signature = parseSignature(method.signature);
    // The arguments are checked here once for all methods, which lets their bodies read them
    // unchecked. `signature` is tested before it is dereferenced.
    if (found == methods_.end() || !signature || !argumentsFit(*signature, args)) {
        engine::log("host: no static method %s.%s%s for these arguments", method.classPath.c_str(),
                    method.name.c_str(), method.signature.c_str());
        return std::nullopt;
    }
    return found->second(args);
}

} // namespace host
