// Stored settings: string and bool values by key in one JSON file in the data folder.
// Every write goes to disk atomically (unique temporary file, flush, rename); nothing stored is
// ever lost to a file that is damaged or cannot be read.
#pragma once

#include "SettingsText.h"

#include <functional>
#include <string>

namespace engine {

class Settings {
public:
    // In memory only (tests, or no data folder).
    Settings() = default;
    // Backed by `path`, which is read once here:
    // - a value that is neither text nor true/false reads as its default; the others are used, and
    //   the odd value is written back unchanged until its key is set;
    // - a damaged file (not JSON, cut short, empty) is first copied aside (keepDamagedCopy), then
    //   the store starts empty; when no copy can be made the file is left alone and nothing is saved;
    // - a file that cannot be read, is not a regular file or is too large is never replaced: the
    //   store starts empty and saves nothing this run.
    // Each of these is reported once on stderr.
    explicit Settings(std::string path);

    std::string getString(const std::string& key, const std::string& fallback) const;
    void setString(const std::string& key, const std::string& value);
    bool getBool(const std::string& key, bool fallback) const;
    void setBool(const std::string& key, bool value);
    bool has(const std::string& key) const { return content_.values.count(key) != 0; }
    const std::string& path() const { return path_; }
    // The last write error, empty when the last write succeeded.
    const std::string& lastError() const { return lastError_; }
    // Why this run keeps its values in memory only although it has a file (the file could not be
    // read, or a damaged one could not be copied aside); empty when writes go to the file.
    const std::string& notSavingReason() const { return notSaving_; }
    // Called after every write to the file with its error (empty when it was stored): the browser
    // copies the data folder to persistent storage from here.
    void setWriteHook(std::function<void(const std::string& error)> hook) { written_ = std::move(hook); }

private:
    void load();
    void set(const std::string& key, SettingValue value);
    void save();
    void writeFile();
    std::string path_;
    SettingsContent content_;
    std::string lastError_;
    std::string notSaving_;
    std::function<void(const std::string&)> written_;
};

} // namespace engine
