// The process-wide host in use.
#include "host/Host.h"

namespace host {

namespace {

// What the game reaches before a front end has installed its host: no class has any method.
class NoHost final : public Host {
public:
    std::optional<HostValue> callStatic(const MethodKey&, const std::vector<HostValue>&) override {
        return std::nullopt;
    }
};
std::unique_ptr<Host>& slot() {
    static std::unique_ptr<Host>* instance = new std::unique_ptr<Host>(); // lives for the process
    return *instance;
}
} // namespace

Host& current() {
    if (slot()) return *slot();
    static NoHost none;
    return none;
}

Host* installed() { return slot().get(); }

void install(std::unique_ptr<Host> host) { slot() = std::move(host); }

} // namespace host
