// The host side's receiver of bridge messages: a static method of the bridge's own class that takes
// the message text. Every host that receives messages registers it under this key.
#pragma once

#include "host/Host.h"

namespace host {

inline constexpr const char* kBridgeReceiverClass = "com/vorrel/bridge/MessageBridge";
inline constexpr const char* kBridgeReceiverMethod = "onMessage";
inline constexpr const char* kBridgeReceiverSignature = "(Ljava/lang/String;)V";
inline MethodKey bridgeReceiverKey() {
    return {kBridgeReceiverClass, kBridgeReceiverMethod, kBridgeReceiverSignature};
}

} // namespace host
