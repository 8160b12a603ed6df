// The ad plug-in's configuration: unit ids by unit name and the simulated network's timing.
#pragma once

#include <map>
#include <string>

namespace ads {

struct AdsConfig {
    std::map<std::string, std::string> unitIds; // "interstitial" -> the network's unit id
    double loadDelaySeconds = 1.0;              // a cached unit is ready this long after the request
    double autoCloseSeconds = 4.0;              // a shown placeholder closes by itself after this
};

// Parses the JSON text of `fileName`:
//   {"units": {"interstitial": {"id": "..."}, ...}, "loadDelaySeconds": 1.0, "autoCloseSeconds": 4.0}
// False with `error` naming the file and the fault.
bool parseAdsConfig(const std::string& text, const std::string& fileName, AdsConfig& config,
                    std::string& error);

} // namespace ads
