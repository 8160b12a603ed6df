// The settings file's text: a JSON object of text and true/false values, read key by key so that
// one unusable value costs only itself.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using SettingValue = std::variant<std::string, bool>;

struct SettingsContent {
    std::map<std::string, SettingValue> values;
    // Keys whose value is neither text nor true/false, with that value as compact JSON: they read as
    // their defaults but are written back unchanged until the key is set again.
    std::map<std::string, std::string> unusable;
    // True when bytes that are not UTF-8 were read as U+FFFD to save the other values: the file
    // then differs from what will be written back, so its bytes deserve a copy.
    bool repaired = false;
    // Keys the object holds more than once (the last value is the one read).
    std::vector<std::string> duplicated;
    // Why the text as a whole cannot be used (not JSON, cut short, empty, not an object); empty
    // when it can.
    std::string problem;
};

SettingsContent parseSettingsText(std::string_view text);
// The file text for `content` (its problem is ignored): pretty-printed JSON with a final newline.
std::string settingsText(const SettingsContent& content);

} // namespace engine
