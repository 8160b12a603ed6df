// The local analytics sink: JSON lines in a file, nothing sent anywhere.
#include "host/AnalyticsSink.h"

#include <engine/Log.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

std::string dumpLine(const nlohmann::ordered_json& object) {
    return object.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

AnalyticsSink& AnalyticsSink::get() {
    static AnalyticsSink* instance = new AnalyticsSink(); // lives for the process
    return *instance;
}

void AnalyticsSink::setPath(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    path_ = path;
    if (path_.empty()) return;
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
        engine::reportError("%s: cannot open the analytics log for appending: %s", path_.c_str(),
                            std::strerror(errno));
    }
}

void AnalyticsSink::write(const std::string& name, const std::map<std::string, std::string>& params) {
    AnalyticsEvent event;
    event.name = name;
    for (const auto& [key, value] : params) {
        if (key == "event_name")
            event.name = value;
        else
            event.params[key] = value;
    }
    nlohmann::ordered_json object;
    object["event_name"] = event.name;
    for (const auto& [key, value] : event.params)
        object[key] = value;
    event.line = dumpLine(object);
    append(std::move(event));
}

bool AnalyticsSink::writeJsonObject(const std::string& json) {
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("event_name") ||
        !parsed["event_name"].is_string()) {
        engine::log("analytics: not an event object: %s", json.c_str());
        return false;
    }
    AnalyticsEvent event;
    event.name = parsed["event_name"].get<std::string>();
    nlohmann::ordered_json object;
    object["event_name"] = event.name;
    for (const auto& [key, value] : parsed.items()) {
        if (key == "event_name") continue;
        object[key] = value;
        event.params[key] = value.is_string() ? value.get<std::string>() : dumpLine(value);
    }
    event.line = dumpLine(object);
    append(std::move(event));
    return true;
}

void AnalyticsSink::append(AnalyticsEvent event) {
    if (file_) {
        std::fputs(event.line.c_str(), file_);
        std::fputc('\n', file_);
        if (std::fflush(file_) != 0) {
            engine::reportError("%s: cannot write the analytics log: %s", path_.c_str(),
                                std::strerror(errno));
            std::fclose(file_);
            file_ = nullptr;
        }
    }
    if (!keptInMemory_) return;
    // Dropping the older half at once keeps each event's cost constant.
    if (events_.size() >= 2 * kMemoryEvents)
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kMemoryEvents));
    events_.push_back(std::move(event));
}

std::vector<std::string> AnalyticsSink::names() const {
    std::vector<std::string> result;
    for (const AnalyticsEvent& event : events_)
        result.push_back(event.name);
    return result;
}

} // namespace host
