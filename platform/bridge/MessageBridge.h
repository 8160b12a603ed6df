// The message bridge: a method name and a parameter map travel to the host's receiver as one
// compact JSON text {"calling_method_name": ..., "calling_method_params": {...}}.
#pragma once

#include "host/BridgeReceiver.h"

#include <map>
#include <string>
#include <variant>

namespace bridge {

// A parameter value; the game only puts text in.
using Value = std::variant<std::string, bool, int, double>;
// Keys in order.
using ValueMap = std::map<std::string, Value>;

// The receiver on the host side (its key is the host's: host/BridgeReceiver.h).
inline constexpr const char* kReceiverClass = host::kBridgeReceiverClass;
inline host::MethodKey receiverKey() { return host::bridgeReceiverKey(); }

// The message text: no whitespace, every non-ASCII character as a \u sequence (bytes that are
// not UTF-8 become U+FFFD).
std::string toJson(const std::string& methodName, const ValueMap& params);

// Hands the message to the installed host's receiver. An empty method name is not sent (false).
// Also false when the host has no receiver.
bool send(const std::string& methodName, const ValueMap& params);

} // namespace bridge
