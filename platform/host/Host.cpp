// The process-wide host in use.
#include "host/Host.h"

#include "host/DesktopHost.h"

namespace host {

namespace {
std::unique_ptr<Host>& slot() {
    static std::unique_ptr<Host>* instance = new std::unique_ptr<Host>(); // lives for the process
    return *instance;
}
} // namespace

Host& current() {
    if (slot()) return *slot();
    // Not installed, so that whoever installs later still decides.
    static DesktopHost* fallback = new DesktopHost(); // lives for the process
    return *fallback;
}

Host* installed() { return slot().get(); }

void install(std::unique_ptr<Host> host) { slot() = std::move(host); }

} // namespace host
