// Formatting and the debug log.
#include "Log.h"

#include "StderrLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

// Formats into a stack buffer first, so a result of up to 255 characters needs one pass. That pass
// also measures a longer result, which is then formatted again into a string of exactly that
// length. A formatting failure gives an empty string.
std::string vformat(const char* fmt, va_list args) {
    char small[256];
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and `args` stays fresh
    // for the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n), '\0');
    // The extra byte is for the terminator, which lands on the string's own; with size() alone the
    // last character would be cut off.
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

// Lines come from the frame's thread and the store's writers.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

// The environment is read once, on the first call: unset, empty or "0" means off, and other
// values, even "no", mean on. Later changes come through the returned reference.
bool& toStderr() {
    static bool on = [] {
        const char* v = std::getenv("VORREL_LOG");
        return v && std::strcmp(v, "0") != 0 && *v;
    }();
    return on;
}

} // namespace

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

void log(const char* fmt, ...) {
    std::lock_guard<std::mutex> lock(logMutex());
    // With nobody listening, the line is not even formatted. The mutex is not recursive, so what
    // runs below must not log in turn.
    if (!toStderr() && captures().empty()) return;
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    if (toStderr()) queueStderrLine(line);
    for (LogCapture* c : captures())
        c->lines_.push_back(line);
}

void setLogToStderr(bool on) { toStderr() = on; }

namespace {

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no surrogates, at most
// U+10FFFF), or 0.
size_t utf8Length(const std::string& text, size_t at) {
    // For e2 82 ac the lead byte gives length 3 and both followers lie in 80..bf, so the result is
    // 3; ed a0 80 gives 0, because after ed the second byte may reach only 9f.
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    unsigned low = 0x80, high = 0xbf; // the second byte's range
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[at + i]);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xbf)) return 0;
    }
    return length;
}

} // namespace

std::string printable(const std::string& text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (u >= 0x80) {
            // Letters of any language stay; bytes that make none (a damaged file's) are escaped.
            if (const size_t n = utf8Length(text, i)) {
                out.append(text, i, n);
                // The loop's own ++i steps over the last byte of the sequence.
                i += n - 1;
            } else {
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 15];
            }
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

void reportError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = printable(vformat(fmt, args));
    va_end(args);
    std::lock_guard<std::mutex> lock(logMutex());
    // LibraryNoise picks out our lines by this prefix when it replays standard error, so both
    // places must agree on it. Captures get "error: " in its stead.
    std::fprintf(stderr, "vorrel: %s\n", line.c_str());
    for (LogCapture* c : captures())
        c->lines_.push_back("error: " + line);
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex());
    captures().push_back(this);
}
LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex());
    auto& list = captures();
    // Erasing by address lets captures end in any order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Compares whole lines, so a reported error matches only with its "error: " prefix.
bool LogCapture::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

size_t LogCapture::count(const std::string& line) const {
    return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
}

} // namespace engine
