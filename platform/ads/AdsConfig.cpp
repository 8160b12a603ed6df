// Reading the ad plug-in's configuration file.
#include "ads/AdsConfig.h"

#include <nlohmann/json.hpp>

namespace ads {

namespace {

// Turns the configuration text into an AdsConfig, checking its shape before reading any value.
// parseAdsConfig() collects the unit ids, then uses readSeconds() for the two optional times. An
// absent time keeps the struct's default, 0 is accepted, and -1 or "2" is an error.
bool readSeconds(const nlohmann::json& root, const char* key, double& out, std::string& error,
                 const std::string& fileName) {
    if (!root.contains(key)) return true;
    const nlohmann::json& value = root[key];
    if (!value.is_number() || value.get<double>() < 0) {
        error = fileName + ": \"" + key + "\" must be a number of seconds, not negative";
        return false;
    }
    out = value.get<double>();
    return true;
}

} // namespace

bool parseAdsConfig(const std::string& text, const std::string& fileName, AdsConfig& config,
                    std::string& error) {
    // With exceptions turned off, bad JSON comes back as a discarded value.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = fileName + ": not valid JSON";
        return false;
    }
    if (!root.is_object() || !root.contains("units") || !root["units"].is_object()) {
        error = fileName + ": expected an object with a \"units\" object";
        return false;
    }
    AdsConfig parsed;
    for (const auto& [name, unit] : root["units"].items()) {
        if (!unit.is_object() || !unit.contains("id") || !unit["id"].is_string() ||
            unit["id"].get<std::string>().empty()) {
            error = fileName + ": unit \"" + name + "\" needs a non-empty text \"id\"";
            return false;
        }
        parsed.unitIds[name] = unit["id"].get<std::string>();
    }
    if (!readSeconds(root, "loadDelaySeconds", parsed.loadDelaySeconds, error, fileName) ||
        !readSeconds(root, "autoCloseSeconds", parsed.autoCloseSeconds, error, fileName))
        return false;
    // The caller's config is replaced only here, after every check has passed, so a failed parse
    // leaves it as it was.
    config = std::move(parsed);
    return true;
}

} // namespace ads
