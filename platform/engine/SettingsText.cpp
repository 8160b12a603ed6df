// Parsing and writing the settings file's JSON text.
#include "SettingsText.h"

#include <nlohmann/json.hpp>

namespace engine {

SettingsContent parseSettingsText(std::string_view text) {
    SettingsContent content;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        content.problem = text.empty() ? "the file is empty" : "the file holds only blanks";
        return content;
    }
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        content.problem = "not valid JSON, or cut short";
        return content;
    }
    if (!doc.is_object()) {
        content.problem = "not a JSON object";
        return content;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it->is_string())
            content.values[it.key()] = it->get<std::string>();
        else if (it->is_boolean())
            content.values[it.key()] = it->get<bool>();
        else
            content.unusable[it.key()] = it->dump();
    }
    return content;
}

std::string settingsText(const SettingsContent& content) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, raw] : content.unusable)
        doc[key] = nlohmann::json::parse(raw, nullptr, false);
    for (const auto& [key, value] : content.values) {
        if (const auto* s = std::get_if<std::string>(&value))
            doc[key] = *s;
        else
            doc[key] = std::get<bool>(value);
    }
    // Text the game stored is UTF-8; anything else is written as U+FFFD rather than refused.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace engine
