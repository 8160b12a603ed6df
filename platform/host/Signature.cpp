// Parsing of the supported JNI signatures.
#include "host/Signature.h"

namespace host {

namespace {

constexpr std::string_view kString = "Ljava/lang/String;";

// Reads one type at `text[at]`; advances `at`.
std::optional<ValueKind> readType(std::string_view text, size_t& at, bool allowVoid) {
    // Running out of text is a failure, which is how "()" is refused for having no result.
    if (at >= text.size()) return std::nullopt;
    if (text[at] == 'Z') {
        ++at;
        return ValueKind::Boolean;
    }
    // Void only passes as a result, so "(V)V" is refused at its parameter.
    if (allowVoid && text[at] == 'V') {
        ++at;
        return ValueKind::Void;
    }
    // substr clamps at the end of `text`, so a class name cut short compares unequal instead of
    // being read past the end.
    if (text.substr(at, kString.size()) == kString) {
        at += kString.size();
        return ValueKind::String;
    }
    return std::nullopt;
}

} // namespace

// For "(ZLjava/lang/String;)V", `at` goes from 1 to 2 past the Z and to 20 past the 18 characters
// of the String type; the ')' is at 20, the V at 21, and `at` ends at 22, the size of the text.
std::optional<Signature> parseSignature(std::string_view text) {
    if (text.empty() || text[0] != '(') return std::nullopt;
    Signature signature;
    size_t at = 1;
    while (at < text.size() && text[at] != ')') {
        const auto kind = readType(text, at, false);
        if (!kind) return std::nullopt;
        signature.parameters.push_back(*kind);
    }
    if (at >= text.size()) return std::nullopt;
    ++at; // ')'
    const auto result = readType(text, at, true);
    // Text left over after the result, as in "()VZ", makes the whole signature malformed.
    if (!result || at != text.size()) return std::nullopt;
    signature.result = *result;
    return signature;
}

bool resultFits(ValueKind kind, const HostValue& value) {
    switch (kind) {
    case ValueKind::Void:
        return std::holds_alternative<std::monostate>(value);
    case ValueKind::Boolean:
        return std::holds_alternative<bool>(value);
    case ValueKind::String:
        return std::holds_alternative<std::string>(value);
    }
    return false;
}

bool argumentsFit(const Signature& signature, const std::vector<HostValue>& args) {
    // Equal sizes are what keep `args[i]` in range below.
    if (args.size() != signature.parameters.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!resultFits(signature.parameters[i], args[i])) return false;
    }
    return true;
}

} // namespace host
