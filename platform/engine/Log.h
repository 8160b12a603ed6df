// printf-style formatting into std::string and the engine's debug log (capturable in tests).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The text with its control characters written as escapes ("\n", "\x1b"): names taken from files
// or the command line cannot break a one-line message.
std::string printable(const std::string& text);

// Writes one debug line. Lines go to the current sink: stderr when logging is switched on
// (VORREL_LOG=1 or setLogToStderr), nowhere otherwise, and to every active LogCapture.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void setLogToStderr(bool on);

// Records every log line written while it lives (nestable).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& line) const;
    size_t count(const std::string& line) const;
    void clear() { lines_.clear(); }

private:
    friend void log(const char*, ...);
    friend void reportError(const char*, ...);
    std::vector<std::string> lines_;
};

// Reports an error at the program's edges (files, layouts, settings): always printed to stderr, as
// one line (control characters escaped).
void reportError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
