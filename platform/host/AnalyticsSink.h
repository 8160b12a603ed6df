// Where analytics events end up on the desktop: one JSON object per line ("event_name" and the
// event's parameters), appended and flushed per event; the recent ones also kept in memory for tests.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace host {

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> params; // text values as given; other JSON values as JSON text
    std::string line;                          // the line written (no newline)
};

class AnalyticsSink {
public:
    static AnalyticsSink& get();

    // Appends to `path` from now on (empty or /dev/null: memory only). The log gets the settings
    // file's checks: only a regular file on a file system that holds files, opened without
    // blocking, and smaller than kFileLimit; anything else (a FIFO, a device, /proc) is said once
    // and the game plays without the file. Returns whether the file is in use.
    bool setPath(const std::string& path);
    const std::string& path() const { return path_; }

    // `name` and the parameters in key order; a parameter named "event_name" replaces `name`.
    void write(const std::string& name, const std::map<std::string, std::string>& params = {});
    // A parsed JSON object that holds "event_name"; anything else is refused (false).
    bool writeJsonObject(const std::string& json);

    // Events are also kept in memory (the most recent ones, at most about 2 x kMemoryEvents) unless
    // switched off: a program that has its file keeps none, so hours of play cost no memory.
    void setKeptInMemory(bool on) {
        keptInMemory_ = on;
        if (!on) events_.clear();
    }
    static constexpr size_t kMemoryEvents = 2000;
    // The log stops growing here (said once): hours of play write a few megabytes.
    static constexpr long long kFileLimit = 64LL * 1024 * 1024;
    // Records come first: below this much free space on its disk the log takes no events (said
    // once), and it takes them again from twice as much.
    static constexpr unsigned long long kYieldBelow = 256 * 1024;
    bool yielding() const { return yielding_; }

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    std::vector<std::string> names() const;
    void clear() { events_.clear(); }
    // Memory only and no events, as at start-up (tests).
    void reset() {
        setPath({});
        clear();
        keptInMemory_ = true;
    }

private:
    AnalyticsSink() = default;
    void append(AnalyticsEvent event);
    bool roomForLine();
    void closeFile();
    std::string path_;
    std::FILE* file_ = nullptr;
    long long size_ = 0;
    bool yielding_ = false;
    bool yieldSaid_ = false;
    std::vector<AnalyticsEvent> events_;
    bool keptInMemory_ = true;
};

} // namespace host
