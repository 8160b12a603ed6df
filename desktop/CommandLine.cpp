// Option table, value checks and the one-line errors of the command line.
#include "CommandLine.h"

#include <engine/Log.h>
#include <engine/PixelBudget.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string_view>

#ifndef VORREL_VERSION
// Used when the build defines no version; --version then prints "vorrel 0.0.0".
#define VORREL_VERSION "0.0.0"
#endif

namespace {

// Whole decimal number, nothing else (no sign unless allowed, no spaces, no trailing text).
bool parseInteger(const std::string& text, bool allowSign, long long& out) {
    // The characters are checked by hand because strtoll alone would skip leading spaces and
    // accept a sign. An empty text or a lone "+" fails before any conversion, and `out` is written
    // only on success.
    if (text.empty()) return false;
    size_t i = 0;
    if (allowSign && (text[0] == '-' || text[0] == '+')) i = 1;
    if (i >= text.size()) return false;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    // strtoll clamps a number that is too large and reports it only through errno, which it does
    // not clear on success. So errno is reset first, and 9223372036854775808, one above the
    // largest long long, is refused instead of becoming that largest value.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    out = v;
    return true;
}

bool parseCount(const std::string& text, long long max, long long& out) {
    // `out` may be written even when the answer is false: "0" parses, then fails the lower bound.
    // Callers use it only after true.
    return parseInteger(text, false, out) && out >= 1 && out <= max;
}

// Empty when `text` is a size the frame may have; otherwise why not.
std::string parseSize(const std::string& text, engine::Size& out) {
    // The text is split at the first x and both sides must be plain counts. "1365x768" gives 1365
    // and 768, while "1365x768x2" leaves "768x2" as the height and gets the form message. `out`
    // changes only when every check has passed.
    const std::string form = "expected WIDTHxHEIGHT, e.g. 1365x768";
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return form;
    long long w = 0, h = 0;
    // No upper limit here: a well-formed but huge size should get the pixel budget's message, not
    // the one about the form.
    if (!parseCount(text.substr(0, x), LLONG_MAX, w) || !parseCount(text.substr(x + 1), LLONG_MAX, h))
        return form;
    if (!engine::withinPixelBudget(double(w), double(h)))
        return "a frame may have " + engine::pixelBudgetText();
    out = {static_cast<float>(w), static_cast<float>(h)};
    return {};
}

// Changes A to Z only, whatever the locale; other bytes, such as those of UTF-8 text, stay as they
// are. It lets "Mouse" and "MOUSE" both match "mouse".
std::string lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// One row of the table that drives both parsing and --help.
struct Option {
    const char* name;
    // Also decides the parsing: with a placeholder the option must get a value, with null it
    // refuses one.
    const char* value; // placeholder shown in --help; null for a flag
    const char* help;
    // Stores the value; returns the reason when it is not acceptable.
    std::function<std::string(CommandLine&, const std::string&)> apply;
};

// Built on the first call and kept for the process, so the pointers findOption returns stay valid.
// Rows appear in --help in this order, and a new option needs just a new row.
const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {"size", "WxH",
         "window (or headless frame) size in pixels; default 1365x768, or smaller to fit the screen",
         [](CommandLine& c, const std::string& v) {
             // Records that a size was asked for, which the value alone cannot show when it equals
             // the default.
             c.sizeGiven = true;
             return parseSize(v, c.size);
         }},
        {"fullscreen", nullptr, "start in full screen (F11 toggles it while playing)",
         [](CommandLine& c, const std::string&) {
             c.fullscreen = true;
             return std::string();
         }},
        {"headless", nullptr, "no window and no sound device; frames run back to back with a fixed step",
         [](CommandLine& c, const std::string&) {
             c.headless = true;
             return std::string();
         }},
        {"frames", "N", "stop after N frames",
         [](CommandLine& c, const std::string& v) {
             long long n = 0;
             if (!parseCount(v, LLONG_MAX, n)) return std::string("expected a whole number of at least 1");
             // The cast loses nothing: the count is at least 1, and the largest long long fits in
             // 64 unsigned bits.
             c.frames = static_cast<uint64_t>(n);
             return std::string();
         }},
        {"screenshot", "FILE", "write the last frame as a PNG image to FILE",
         [](CommandLine& c, const std::string& v) {
             c.screenshot = v;
             // An empty name arrives from "--screenshot=" or from an empty argument. The returned
             // reason makes the parse fail, although the field was already set.
             return v.empty() ? std::string("expected a file name") : std::string();
         }},
        {"autoplay", nullptr, "the built-in player plays; one JSON line per finished game on stdout",
         [](CommandLine& c, const std::string&) {
             c.autoplay = true;
             return std::string();
         }},
        {"autoplay-input", "mouse|keyboard|controller",
         "how the built-in player presses: mouse taps, keyboard play alone, or a controller; default mouse",
         [](CommandLine& c, const std::string& v) {
             const std::string m = lower(v);
             if (m == "mouse")
                 c.autoplayInput = player::InputKind::Mouse;
             else if (m == "keyboard")
                 c.autoplayInput = player::InputKind::Keyboard;
             else if (m == "controller")
                 c.autoplayInput = player::InputKind::Controller;
             else
                 return std::string("expected mouse, keyboard or controller");
             return std::string();
         }},
        {"mode", "classic|extend", "with --autoplay: the mode the player picks, default classic",
         [](CommandLine& c, const std::string& v) {
             const std::string m = lower(v);
             if (m == "classic")
                 c.mode = Classic;
             else if (m == "extend")
                 c.mode = Extend;
             else
                 return std::string("expected classic or extend");
             return std::string();
         }},
        {"games", "N", "with --autoplay: stop after N games have ended, default 1",
         [](CommandLine& c, const std::string& v) {
             long long n = 0;
             // The limit is INT_MAX so that the cast to int below keeps the value: 3000000000 is
             // refused here, though --frames takes it.
             if (!parseCount(v, INT_MAX, n)) return std::string("expected a whole number of at least 1");
             c.games = static_cast<int>(n);
             return std::string();
         }},
        {"seed", "N", "seed of the random generator (default: the current time)",
         [](CommandLine& c, const std::string& v) {
             long long n = 0;
             // Negative seeds are allowed. The range test matters where long is narrower than long
             // long; where both have 64 bits it never rejects.
             if (!parseInteger(v, true, n) || n < LONG_MIN || n > LONG_MAX)
                 return std::string("expected a whole number");
             c.seed = static_cast<long>(n);
             return std::string();
         }},
        {"data-dir", "DIR", "folder for settings and scores, default $XDG_DATA_HOME/vorrel",
         [](CommandLine& c, const std::string& v) {
             c.dataDir = v;
             return v.empty() ? std::string("expected a folder name") : std::string();
         }},
        {"analytics-log", "FILE", "write analytics events to FILE (one JSON object a line)",
         [](CommandLine& c, const std::string& v) {
             c.analyticsLog = v;
             return v.empty() ? std::string("expected a file name") : std::string();
         }},
        {"no-ads", nullptr, "turn the ad placeholders off",
         [](CommandLine& c, const std::string&) {
             c.noAds = true;
             return std::string();
         }},
        {"verbose", nullptr, "write the debug log to stderr",
         [](CommandLine& c, const std::string&) {
             c.verbose = true;
             return std::string();
         }},
        {"frame-stats", nullptr,
         "show frames drawn a second, draw calls and drawn area (per cent of the frame)",
         [](CommandLine& c, const std::string&) {
             c.frameStats = true;
             return std::string();
         }},
        {"help", nullptr, "show this help and exit",
         [](CommandLine& c, const std::string&) {
             c.help = true;
             return std::string();
         }},
        {"version", nullptr, "show the version and exit",
         [](CommandLine& c, const std::string&) {
             c.version = true;
             return std::string();
         }},
    };
    return table;
}

// Exact, case-sensitive match: neither "--Size" nor a shortened "--full" is found. Null means
// unknown.
const Option* findOption(std::string_view name) {
    for (const Option& o : options()) {
        if (name == o.name) return &o;
    }
    return nullptr;
}

} // namespace

// Reads the arguments from left to right and stops at the first error. A repeated option
// overwrites the earlier value, and --help does not end the parse, so a bad option after it is
// still an error.
CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    // Returns a copy of the result with the message set. Options applied before the error remain
    // in it, so a caller has to look at `error` first.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Ends the options. The program takes no plain arguments, so anything after "--" is an
        // error and a trailing "--" is harmless.
        if (arg == "--") {
            if (i + 1 < args.size())
                return fail("unexpected argument '" + engine::printable(args[i + 1]) + "' (see --help)");
            break;
        }
        std::string name;
        // The short forms become long names, so both go through the same lookup. They cannot be
        // joined: "-hV" is an unknown option. A lone "-" counts as an unexpected argument.
        if (arg == "-h")
            name = "help";
        else if (arg == "-V")
            name = "version";
        else if (arg.rfind("--", 0) == 0)
            name = arg.substr(2);
        else if (arg.size() > 1 && arg[0] == '-')
            return fail("unknown option '" + engine::printable(arg) + "' (see --help)");
        else
            return fail("unexpected argument '" + engine::printable(arg) + "' (see --help)");

        // Optional, so that "--screenshot=" (an empty value) differs from "--screenshot" (none
        // given, look at the next argument). The split is at the first '=', so "--data-dir=a=b"
        // keeps "a=b" as its value.
        std::optional<std::string> inlineValue;
        if (const size_t eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const Option* option = findOption(name);
        if (!option) return fail("unknown option '--" + engine::printable(name) + "' (see --help)");

        std::string value;
        if (option->value) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // "--screenshot --verbose" forgot the file name: taking the next option as it would
                // write a file called "--verbose". A name that really starts so is given with '='.
                if (args[i + 1].rfind("--", 0) == 0)
                    return fail("option '--" + name + "' needs a value (" + option->value +
                                "), not the option '" + engine::printable(args[i + 1]) +
                                "' (a value starting with -- is given as --" + name + "=VALUE)");
                // Moving `i` on consumes the value, so the loop does not read it as an option.
                // Only a leading "--" is refused above, which lets "--seed -5" through.
                value = args[++i];
            } else {
                return fail("option '--" + name + "' needs a value (" + option->value + ")");
            }
        } else if (inlineValue) {
            return fail("option '--" + name + "' takes no value");
        }
        // A flag gets an empty value, which it ignores; an empty reason means accepted. The value
        // is user text and goes through printable for the message, while the name has matched a
        // table row by now.
        const std::string why = option->apply(result.options, value);
        if (!why.empty())
            return fail("bad value '" + engine::printable(value) + "' for --" + name + ": " + why);
    }
    return result;
}

CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

std::string helpText() {
    std::string text =
        "Usage: vorrel [OPTION]...\nVorrel, a tile-matching game: join pairs of equal tiles.\n\n";
    for (const Option& o : options()) {
        std::string left = std::string("  --") + o.name;
        if (o.value) left += std::string(" ") + o.value;
        // Help texts line up at column 26: "  --size WxH" has 12 characters and is padded. A left
        // part that fills the column, such as the 44 characters of --autoplay-input with its
        // values, gets two spaces instead, so resize never cuts it.
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "  ";
        text += left + o.help + "\n";
    }
    return text;
}

std::string versionText() { return std::string("vorrel ") + VORREL_VERSION + "\n"; }
