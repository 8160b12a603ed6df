// The local analytics sink: JSON lines in a file, nothing sent anywhere.
#include "host/AnalyticsSink.h"

#include <engine/Log.h>
#include <engine/SettingsFile.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace host {

namespace {

// The indent of -1 keeps the object on one line, and newlines inside values are escaped, so one
// event is one line of the log. Bytes that are not valid UTF-8 are replaced, where the default
// handler would throw.
std::string dumpLine(const nlohmann::ordered_json& object) {
    return object.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

AnalyticsSink& AnalyticsSink::get() {
    static AnalyticsSink* instance = new AnalyticsSink(); // lives for the process
    return *instance;
}

// A null file_ is the memory-only state that append() tests for, so it has to be cleared along
// with the close.
void AnalyticsSink::closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool AnalyticsSink::setPath(const std::string& path) {
    closeFile();
    path_ = path;
    size_ = 0;
    // A new path starts with both flags down, so a full disk is reported again for it.
    yielding_ = yieldSaid_ = false;
    if (path_.empty() || path_ == "/dev/null") return false;
    const auto refuse = [this](const std::string& why) {
        engine::reportError("analytics log %s %s; the game plays without it", path_.c_str(), why.c_str());
        return false;
    };
    // The check comes before the open because opening a device or FIFO can itself have effects. A
    // path that does not exist yet fails stat and goes on to be created.
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return refuse(std::string("is not a regular file (it is ") + engine::fileKind(st.st_mode) + ")");
    // Not blocking: a FIFO that takes the name after the check is not waited on either.
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return refuse(std::string("cannot be opened for appending (") + std::strerror(errno) + ")");
    // For use only until fdopen succeeds; after that the stream owns the descriptor. The caller
    // builds the text before close runs, so its errno is still the one of the failure.
    const auto refuseOpen = [&](const std::string& why) {
        ::close(fd);
        return refuse(why);
    };
    // The name may have come to mean something else since stat, so the opened descriptor itself is
    // checked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return refuseOpen("is not a regular file (it changed while being opened)");
    if (const char* special = engine::specialFileSystem(fd))
        return refuseOpen(std::string("is not a regular file (it is on ") + special + ")");
    if (st.st_size >= kFileLimit)
        return refuseOpen("is larger than " + std::to_string(kFileLimit / (1024 * 1024)) + " MB (" +
                          std::to_string(st.st_size) + " bytes)");
    file_ = ::fdopen(fd, "a");
    if (!file_)
        return refuseOpen(std::string("cannot be opened for appending (") + std::strerror(errno) + ")");
    // What the file already held counts towards kFileLimit, because the log appends to it.
    size_ = st.st_size;
    return true;
}

// Decides for one event whether it goes to the file. Reaching the size limit closes the file until
// the next setPath, while a short disk only skips events and is measured again for each one.
bool AnalyticsSink::roomForLine() {
    // The size is tested before the line is added, so the last line is written whole and may end
    // past the limit.
    if (size_ >= kFileLimit) {
        engine::reportError("analytics log %s reached %lld MB; no more events are written to it",
                            path_.c_str(), kFileLimit / (1024 * 1024));
        closeFile();
        return false;
    }
    struct statvfs disk {};
    // When the free space cannot be read, the event is written as if there were room.
    if (::fstatvfs(fileno(file_), &disk) != 0) return true;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 50 blocks of 4096
    // bytes are 204800, below the 262144 of kYieldBelow, so the log yields.
    const unsigned long long free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
    // Between the two thresholds the state stays as it was: with 300 KB free a writing log goes on
    // writing and a yielding one goes on waiting. This keeps it from switching back and forth
    // around a single value.
    if (!yielding_ && free < kYieldBelow) {
        yielding_ = true;
        if (!yieldSaid_)
            engine::reportError("analytics log %s: less than %llu KB free on its disk, so it takes no events "
                                "until there is more, leaving the space to scores and settings",
                                path_.c_str(), kYieldBelow / 1024);
        yieldSaid_ = true;
    } else if (yielding_ && free >= 2 * kYieldBelow) {
        yielding_ = false;
        engine::log("analytics: %s takes events again", path_.c_str());
    }
    return !yielding_;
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
    // The ordered object keeps insertion order, so "event_name" leads the line and the parameters
    // follow in the map's key order.
    nlohmann::ordered_json object;
    object["event_name"] = event.name;
    for (const auto& [key, value] : event.params)
        object[key] = value;
    event.line = dumpLine(object);
    append(std::move(event));
}

bool AnalyticsSink::writeJsonObject(const std::string& json) {
    // The false turns exceptions off: malformed text gives a discarded value, which the next test
    // refuses.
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
        // The line keeps each value's JSON type while params holds text: the number 3 is written
        // as 3 and kept in memory as "3".
        object[key] = value;
        event.params[key] = value.is_string() ? value.get<std::string>() : dumpLine(value);
    }
    event.line = dumpLine(object);
    append(std::move(event));
    return true;
}

void AnalyticsSink::append(AnalyticsEvent event) {
    if (file_ && roomForLine()) {
        std::fputs(event.line.c_str(), file_);
        std::fputc('\n', file_);
        // The added 1 is the newline. Counting here saves asking the system for the size at each
        // event.
        size_ += static_cast<long long>(event.line.size()) + 1;
        // Flushing each event hands it to the system at once, so a crash later does not lose it. A
        // failure closes the file, so it is reported once and not for every event after it.
        if (std::fflush(file_) != 0) {
            engine::reportError("%s: cannot write the analytics log: %s", path_.c_str(),
                                std::strerror(errno));
            closeFile();
        }
    }
    // Memory is filled whether or not the file took the event. At 4000 events the oldest 2000 are
    // dropped and this one becomes number 2001.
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
