// The message bridge's encoding and delivery.
#include "bridge/MessageBridge.h"

#include <engine/Log.h>

#include <nlohmann/json.hpp>

namespace bridge {

// Encodes a method name and its parameters as one JSON text and passes it to the current host's
// receiver. send() builds the text with toJson() and reports whether a receiver took the call.
std::string toJson(const std::string& methodName, const ValueMap& params) {
    nlohmann::json members = nlohmann::json::object();
    for (const auto& [key, value] : params) {
        // Visiting the variant keeps each value's JSON type: true stays a boolean, 3 a number.
        std::visit([&, &key = key](const auto& v) { members[key] = v; }, value);
    }
    nlohmann::json message = nlohmann::json::object();
    message["calling_method_name"] = methodName;
    message["calling_method_params"] = std::move(members);
    // The replace handler matters because dump() would otherwise throw on text that is not UTF-8.
    return message.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

bool send(const std::string& methodName, const ValueMap& params) {
    if (methodName.empty()) return false;
    const std::string text = toJson(methodName, params);
    if (!host::current().callStatic(receiverKey(), {text})) {
        engine::log("bridge: no receiver for %s", methodName.c_str());
        return false;
    }
    return true;
}

} // namespace bridge
