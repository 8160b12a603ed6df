// Stored settings: loading with a fallback for every kind of bad file, and saving on each change.
#include "Settings.h"

#include "Log.h"
#include "SettingsFile.h"

namespace engine {

namespace {
constexpr const char* kNoSaving =
    "the game runs with defaults and will not save settings or scores this time";
} // namespace

Settings::Settings(std::string path) : path_(std::move(path)) { load(); }

void Settings::load() {
    const SettingsFileRead file = readSettingsFile(path_);
    if (file.outcome != SettingsFileRead::Outcome::Refused) removeStaleTemporaries(path_);
    if (file.outcome == SettingsFileRead::Outcome::Missing) return; // never written yet
    if (file.outcome == SettingsFileRead::Outcome::Refused) {
        notSaving_ = path_ + " " + file.reason;
        reportError("settings file %s %s; %s", path_.c_str(), file.reason.c_str(), kNoSaving);
        return;
    }
    SettingsContent parsed = parseSettingsText(file.text);
    const bool damaged = !parsed.problem.empty();
    if (damaged || parsed.repaired) {
        // The file is about to be written over: its bytes are copied aside first.
        const std::string what =
            damaged ? "is damaged (" + parsed.problem + ")" : std::string("holds bytes that are not UTF-8");
        std::string error;
        const std::string copy = keepDamagedCopy(path_, file.text, error);
        if (copy.empty()) {
            notSaving_ = path_ + " " + what + " and no copy of it could be made";
            reportError(
                "settings file %s %s and no copy of it could be made (%s), so it is left as it is; %s",
                path_.c_str(), what.c_str(), error.c_str(), kNoSaving);
        } else {
            reportError("settings file %s %s; kept a copy as %s and %s", path_.c_str(), what.c_str(),
                        copy.c_str(),
                        damaged ? "started with defaults" : "read them as U+FFFD, keeping every value");
        }
    }
    if (damaged) return;
    content_ = std::move(parsed);
    if (!content_.unusable.empty()) {
        std::string keys;
        for (const auto& [key, raw] : content_.unusable)
            keys += (keys.empty() ? "\"" : ", \"") + key + "\": " + raw.substr(0, 40);
        reportError("settings file %s: neither text nor true/false, so read as defaults: %s", path_.c_str(),
                    keys.c_str());
    }
}

void Settings::save() {
    if (path_.empty() || !notSaving_.empty()) return;
    writeFile();
    if (written_) written_(lastError_);
}

void Settings::writeFile() {
    std::string error;
    if (replaceFile(path_, settingsText(content_), error)) {
        lastError_.clear();
        return;
    }
    // Said once, not at every score: the same failure would repeat at each write.
    if (error != lastError_) reportError("%s", error.c_str());
    lastError_ = error;
}

void Settings::set(const std::string& key, SettingValue value) {
    const auto it = content_.values.find(key);
    const bool unchanged = it != content_.values.end() && it->second == value;
    if (unchanged && lastError_.empty()) return;
    content_.values[key] = std::move(value);
    content_.unusable.erase(key);
    save();
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = content_.values.find(key);
    if (it == content_.values.end()) return fallback;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void Settings::setString(const std::string& key, const std::string& value) { set(key, value); }

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = content_.values.find(key);
    if (it == content_.values.end()) return fallback;
    if (const auto* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

void Settings::setBool(const std::string& key, bool value) { set(key, value); }

} // namespace engine
