// Reports an asset problem once per stage run, however often the asset is asked for.
#pragma once

#include <string>

namespace engine {

// True the first time `key` is seen since the stage started (the stage keeps the keys); the caller
// then reports it.
bool firstReport(const std::string& key);
// reportError() of `message` the first time `key` is seen.
void reportOnce(const std::string& key, const std::string& message);

} // namespace engine
