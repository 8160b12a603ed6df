// Parses the page's address options.
#include "PageQuery.h"

#include <charconv>

namespace {

// Turns an address query into options and a list of error lines. parsePageQuery cuts the text at
// each &, splits a piece at its first =, decodes both halves and hands the value to the branch for
// that name. The helpers signal bad input through their return value and parsePageQuery words the
// message, so one bad option does not stop the rest. hexDigit gives -1 for a character that is no
// hex digit, which percentDecoded uses to spot a malformed escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A % without two hex digits after it is kept as text: 100% stays 100%, while a%20b becomes "a b".
// Decoding is a single pass, so %2541 gives %41 and not A.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            out += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The whole text must be one number that fits the type. For 12x, from_chars stores 12 and stops at
// the x, so value can change even when the result is false; callers therefore parse into a local
// and copy it on success.
template <typename Number> bool parseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Empty counts as on, so a bare watch works like watch=1. nullopt means the word is not a known
// switch value.
std::optional<bool> parseSwitch(const std::string& value) {
    if (value.empty() || value == "1" || value == "true" || value == "yes") return true;
    if (value == "0" || value == "false" || value == "no") return false;
    return std::nullopt;
}

} // namespace

// Options are applied in order, so a later good value replaces an earlier one, while
// games=2&games=x keeps 2 and adds one error line.
PageQueryResult parsePageQuery(const std::string& query) {
    PageQueryResult result;
    PageOptions& o = result.options;
    size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        // After the last pair this is one past the size, which ends the loop.
        start = end + 1;
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        // Splitting comes before decoding, so %26 and %3D inside a value stay part of it as & and
        // =.
        const std::string name = percentDecoded(pair.substr(0, eq));
        const std::string value =
            eq == std::string::npos ? std::string() : percentDecoded(pair.substr(eq + 1));
        auto bad = [&](const char* expected) {
            result.errors.push_back("page option " + name + "=" + value + ": expected " + expected);
        };
        auto setSwitch = [&](bool& target) {
            if (const auto on = parseSwitch(value))
                target = *on;
            else
                bad("1 or 0");
        };
        if (name == "autoplay") {
            setSwitch(o.autoplay);
        } else if (name == "watch") {
            setSwitch(o.watchable);
        } else if (name == "noads") {
            setSwitch(o.noAds);
        } else if (name == "verbose") {
            setSwitch(o.verbose);
        } else if (name == "mode") {
            if (value == "classic")
                o.mode = Classic;
            else if (value == "extend")
                o.mode = Extend;
            else
                bad("classic or extend");
        } else if (name == "input") {
            if (value == "mouse")
                o.keyboardInput = false;
            else if (value == "keyboard")
                o.keyboardInput = true;
            else
                bad("mouse or keyboard");
        } else if (name == "games") {
            int games = 0;
            if (parseNumber(value, games) && games >= 1)
                o.games = games;
            else
                bad("a whole number of at least 1");
        } else if (name == "seed") {
            long seed = 0;
            if (parseNumber(value, seed))
                o.seed = seed;
            else
                bad("a whole number");
        } else {
            result.errors.push_back("page option " + name +
                                    ": not known (autoplay, mode, games, seed, input, "
                                    "watch, noads, verbose)");
        }
    }
    return result;
}
