// Where analytics events end up on the desktop: one JSON object per line ("event_name" and the
// event's parameters), appended and flushed per event; also kept in memory for tests.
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

    // Appends to `path` from now on (empty: memory only). An unopenable file is reported once
    // and the events are kept in memory.
    void setPath(const std::string& path);
    const std::string& path() const { return path_; }

    // `name` and the parameters in key order; a parameter named "event_name" replaces `name`.
    void write(const std::string& name, const std::map<std::string, std::string>& params = {});
    // A parsed JSON object that holds "event_name"; anything else is refused (false).
    bool writeJsonObject(const std::string& json);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    std::vector<std::string> names() const;
    void clear() { events_.clear(); }
    // Memory only and no events, as at start-up (tests).
    void reset() {
        setPath({});
        clear();
    }

private:
    AnalyticsSink() = default;
    void append(AnalyticsEvent event);
    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<AnalyticsEvent> events_;
};

} // namespace host
