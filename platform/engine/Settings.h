// Stored settings: string and bool values by key in one JSON file in the data folder.
// Every write goes to disk atomically (unique temporary file, flush, rename) through a StoreWriter,
// on a writer thread of its own when asked; nothing stored is ever lost to a file that is damaged
// or cannot be read.
#pragma once

#include "SettingsText.h"
#include "StoreWriter.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace engine {

class Settings {
public:
    // In memory only (tests, or no data folder).
    Settings() = default;
    // In memory only because the file cannot be had; `why` is what notSavingReason() says.
    static std::unique_ptr<Settings> notSaving(std::string why);
    // Backed by `path`, which is read once here:
    // - a value that is neither text nor true/false reads as its default; the others are used, and
    //   the odd value is written back unchanged until its key is set;
    // - a value read as the wrong kind, or refused by its reader (refuse), reads as its default and
    //   is said with its key; the file is copied aside once before such a value is replaced, and
    //   before the first write of a file that holds a key twice;
    // - a damaged file (not JSON, cut short, empty) is first copied aside (keepDamagedCopy), then
    //   the store starts empty; when no copy can be made the file is left alone and nothing is saved;
    // - a file that cannot be read, is not a regular file or is too large is never replaced: the
    //   store starts empty and saves nothing this run.
    // Each of these is reported once on stderr.
    explicit Settings(std::string path, StoreOptions options = {});
    ~Settings(); // the last writes are on disk (or have failed) when it returns

    std::string getString(const std::string& key, const std::string& fallback) const;
    void setString(const std::string& key, const std::string& value);
    bool getBool(const std::string& key, bool fallback) const;
    void setBool(const std::string& key, bool value);
    bool has(const std::string& key) const { return content_.values.count(key) != 0; }
    // A reader found the stored value of `key` unusable (`why`, e.g. "is not a number"): it is said
    // once, naming `shownKey`, and the file is copied aside before the value is replaced.
    void refuse(const std::string& key, const std::string& shownKey, const std::string& why) const;
    const std::string& path() const { return path_; }
    // The last write error, empty when the last write succeeded.
    std::string lastError() const { return writer_ ? writer_->lastError() : std::string(); }
    bool writeFailing() const { return writer_ && writer_->failing(); }
    // Why this run keeps its values in memory only although it has a file (the file could not be
    // read, or a damaged one could not be copied aside); empty when writes go to the file.
    const std::string& notSavingReason() const { return notSaving_; }
    // Called after every write to the file with its error (empty when it was stored), on the writer's
    // thread: the browser copies the data folder to persistent storage from here.
    void setWriteHook(std::function<void(const std::string& error)> hook);
    // Waits until every value set so far is on disk or its write has failed (tests).
    void flush() {
        if (writer_) writer_->drain();
    }

private:
    void load(const StoreOptions& options);
    void set(const std::string& key, SettingValue value);
    void save();
    std::string path_;
    SettingsContent content_;
    std::string notSaving_;
    // The file as read, for the copy made before a value that was not used is replaced.
    std::string original_;
    mode_t originalMode_ = 0;
    bool copyBeforeAnyWrite_ = false;
    bool copied_ = false;
    mutable std::set<std::string> refused_;
    std::unique_ptr<StoreWriter> writer_;
};

} // namespace engine
