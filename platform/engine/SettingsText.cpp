// Parsing and writing the settings file's JSON text.
#include "SettingsText.h"

#include "Unicode.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

namespace {

// Values nested deeper than this make a file damaged: ours never nest, and the JSON library would
// recurse once per level to write one back.
constexpr int kDeepestNesting = 64;

// The deepest nesting of arrays and objects in `text`, strings skipped.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

SettingsContent parseSettingsText(std::string_view text) {
    SettingsContent content;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        content.problem = text.empty() ? "the file is empty" : "the file holds only blanks";
        return content;
    }
    if (nestingDepth(text) > kDeepestNesting) {
        content.problem = "nested more than " + std::to_string(kDeepestNesting) + " levels deep";
        return content;
    }
    // The library keeps the last of a repeated key without a word: its keys are counted here.
    std::map<std::string, int> seen;
    const nlohmann::json::parser_callback_t countKeys = [&](int depth, nlohmann::json::parse_event_t event,
                                                            nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string() &&
            ++seen[parsed.get<std::string>()] == 2)
            content.duplicated.push_back(parsed.get<std::string>());
        return true;
    };
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), countKeys, false);
    if (doc.is_discarded()) {
        // A damaged byte inside one value costs only that value.
        const std::string repaired = validUtf8(text);
        seen.clear();
        content.duplicated.clear();
        if (repaired != text) doc = nlohmann::json::parse(repaired, countKeys, false);
        content.repaired = !doc.is_discarded();
    }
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
