// Stored settings: string and bool values by key in one JSON file in the data folder.
// Every write goes to disk atomically (temporary file, flush, rename).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class Settings {
public:
    // In memory only (tests, or no data folder).
    Settings() = default;
    // Backed by `path`. A file that cannot be parsed is moved aside to `path` + ".damaged",
    // reported once, and the store starts empty.
    explicit Settings(std::string path);

    std::string getString(const std::string& key, const std::string& fallback) const;
    void setString(const std::string& key, const std::string& value);
    bool getBool(const std::string& key, bool fallback) const;
    void setBool(const std::string& key, bool value);
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    const std::string& path() const { return path_; }
    // The last write error, empty when all writes succeeded.
    const std::string& lastError() const { return lastError_; }
    // Called after every write to the file with its error (empty when it was stored): the browser
    // copies the data folder to persistent storage from here.
    void setWriteHook(std::function<void(const std::string& error)> hook) { written_ = std::move(hook); }

private:
    void load();
    void save();
    void writeFile();
    std::string path_;
    std::map<std::string, std::variant<std::string, bool>> values_;
    std::string lastError_;
    std::function<void(const std::string&)> written_;
};

} // namespace engine
