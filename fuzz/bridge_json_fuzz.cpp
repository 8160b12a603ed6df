// Fuzz target: the bridge's JSON writer. Fields are the input cut at NUL bytes: the method name,
// then key and value pairs (a value "b..." is a bool, "i..." an int, "d..." a double, else text).
// The message is compact ASCII JSON that reads back as what was sent.
#include "FuzzSupport.h"

#include <bridge/MessageBridge.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

namespace {

bridge::Value valueOf(const std::string& field) {
    if (field.empty()) return field;
    const std::string rest = field.substr(1);
    switch (field[0]) {
    case 'b':
        return rest == "1";
    case 'i':
        return static_cast<int>(std::strtol(rest.c_str(), nullptr, 10));
    case 'd':
        return std::strtod(rest.c_str(), nullptr);
    default:
        return field;
    }
}

bool readsBackAs(const nlohmann::json& got, const bridge::Value& sent) {
    if (const auto* s = std::get_if<std::string>(&sent))
        return got.is_string() && got.get<std::string>() == *s;
    if (const auto* b = std::get_if<bool>(&sent)) return got.is_boolean() && got.get<bool>() == *b;
    if (const auto* i = std::get_if<int>(&sent)) return got.is_number_integer() && got.get<long long>() == *i;
    const double d = std::get<double>(sent);
    if (!std::isfinite(d)) return got.is_null(); // JSON has no infinities
    return got.is_number() && got.get<double>() == d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> fields = fuzz::splitAtNul(data, size);
    const std::string& name = fields[0];
    bridge::ValueMap params;
    bool allUtf8 = fuzz::isValidUtf8(name);
    for (size_t i = 1; i + 1 < fields.size(); i += 2) {
        params[fields[i]] = valueOf(fields[i + 1]);
        allUtf8 = allUtf8 && fuzz::isValidUtf8(fields[i]);
        if (const auto* s = std::get_if<std::string>(&params[fields[i]]))
            allUtf8 = allUtf8 && fuzz::isValidUtf8(*s);
    }

    const std::string text = bridge::toJson(name, params);
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\n' || c == '\r')
            fuzz::broken("the message holds a raw non-ASCII byte or a line break: " + text);
    const nlohmann::json back = nlohmann::json::parse(text, nullptr, false);
    if (back.is_discarded() || !back.is_object() || back.size() != 2)
        fuzz::broken("the message is not a JSON object of two members: " + text);
    if (!back.contains("calling_method_name") || !back["calling_method_name"].is_string() ||
        !back.contains("calling_method_params") || !back["calling_method_params"].is_object())
        fuzz::broken("the message lacks its members: " + text);
    // Bytes that are not UTF-8 become U+FFFD (which may reorder or merge keys): nothing to compare.
    if (!allUtf8) return 0;
    if (back.dump(-1, ' ', true) != text) fuzz::broken("the message is not compact: " + text);
    if (back["calling_method_name"].get<std::string>() != name)
        fuzz::broken("the method name changed: " + text);
    const nlohmann::json& got = back["calling_method_params"];
    if (got.size() != params.size()) fuzz::broken("parameters were lost: " + text);
    for (const auto& [key, value] : params)
        if (!got.contains(key) || !readsBackAs(got[key], value))
            fuzz::broken("parameter \"" + key + "\" changed: " + text);
    return 0;
}
