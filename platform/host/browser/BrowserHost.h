// The browser host: the host activity's static methods answered by JavaScript functions of the
// page (analytics, links, version text), behind the same host interface as the desktop and JNI.
#pragma once

#include "host/Host.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace host {

// What the page offers the game. The browser front end implements it with calls into the page's
// script; tests record the calls.
class PageCalls {
public:
    virtual ~PageCalls() = default;
    // One analytics event as a JSON object text holding "event_name" and its parameters.
    virtual void analyticsEvent(const std::string& json) = 0;
    // Opens a web address in a new tab.
    virtual void openLink(const std::string& url) = 0;
    virtual std::string versionText() = 0;
};

class BrowserHost : public Host {
public:
    // The activity's methods under `activityClass`, and the message bridge's receiver.
    BrowserHost(const std::string& activityClass, std::unique_ptr<PageCalls> page);
    std::optional<HostValue> callStatic(const MethodKey& method, const std::vector<HostValue>& args) override;

private:
    using Method = std::function<HostValue(const std::vector<HostValue>& args)>;
    void add(const MethodKey& key, Method method);
    void receiveBridgeMessage(const std::string& text);

    std::unique_ptr<PageCalls> page_;
    std::map<MethodKey, Method> methods_;
};

} // namespace host
