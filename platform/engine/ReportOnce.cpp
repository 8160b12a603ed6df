// Asset problems reported once per stage run.
#include "ReportOnce.h"

#include "Log.h"
#include "Stage.h"

#include <set>

namespace engine {

namespace {
std::set<std::string>& seen() {
    static std::set<std::string> keys;
    return keys;
}
} // namespace

bool firstReport(const std::string& key) {
    static bool registered = false;
    if (!registered && Stage::exists()) {
        registered = true;
        // A new run reports again: its log is a new one.
        Stage::get().onShutdown([] { seen().clear(); });
    }
    return seen().insert(key).second;
}

void reportOnce(const std::string& key, const std::string& message) {
    if (firstReport(key)) reportError("%s", message.c_str());
}

} // namespace engine
