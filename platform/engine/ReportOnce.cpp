// Asset problems reported once per stage run.
#include "ReportOnce.h"

#include "Log.h"
#include "Stage.h"

namespace engine {

bool firstReport(const std::string& key) { return Stage::get().reportedProblems().insert(key).second; }

void reportOnce(const std::string& key, const std::string& message) {
    if (firstReport(key)) reportError("%s", message.c_str());
}

} // namespace engine
