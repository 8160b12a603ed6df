// The desktop host: C++ implementations of the host's static methods, registered by class path,
// name and signature. A method that is not registered behaves like a missing Java method.
#pragma once

#include "host/Host.h"

#include <functional>
#include <map>

namespace host {

class DesktopHost : public Host {
public:
    using Method = std::function<HostValue(const std::vector<HostValue>& args)>;

    // Starts with the message bridge's receiver only.
    DesktopHost();
    // The desktop versions of the host activity's methods, under `activityClass`.
    void registerActivity(const std::string& activityClass);
    // Replaces a method registered under the same key. False when the signature is not one we pass.
    bool registerMethod(const MethodKey& key, Method method);
    void unregisterMethod(const MethodKey& key);
    bool has(const MethodKey& key) const { return methods_.count(key) != 0; }

    std::optional<HostValue> callStatic(const MethodKey& method, const std::vector<HostValue>& args) override;

private:
    std::map<MethodKey, Method> methods_;
};

// A desktop host with the activity's methods under `activityClass`.
std::unique_ptr<DesktopHost> makeDesktopHost(const std::string& activityClass);

// Only web addresses are opened: "http://" or "https://" and no spaces or control characters.
bool isOpenableLink(const std::string& url);

} // namespace host
