// The JNI method signatures the host calls support: boolean and String parameters, and a void,
// boolean or String result.
#pragma once

#include "host/Host.h"

#include <optional>
#include <string_view>
#include <vector>

namespace host {

enum class ValueKind { Void, Boolean, String };

struct Signature {
    std::vector<ValueKind> parameters;
    ValueKind result = ValueKind::Void;
};

// nullopt for a malformed signature or one with a type we do not pass.
std::optional<Signature> parseSignature(std::string_view text);
// True when each argument has the kind of its parameter.
bool argumentsFit(const Signature& signature, const std::vector<HostValue>& args);
bool resultFits(ValueKind kind, const HostValue& value);

} // namespace host
