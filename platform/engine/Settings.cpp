// Stored settings: loading with a fallback for every kind of bad file, and saving on each change.
#include "Settings.h"

#include "Log.h"
#include "SettingsFile.h"

namespace engine {

namespace {
constexpr const char* kNoSaving =
    "the game runs with defaults and will not save settings or scores this time";
} // namespace

// The default constructor does not run load(), so no file is read and no writer is made here; the
// reason is kept in notSaving_.
std::unique_ptr<Settings> Settings::notSaving(std::string why) {
    auto settings = std::make_unique<Settings>();
    settings->notSaving_ = std::move(why);
    return settings;
}

Settings::Settings(std::string path, StoreOptions options) : path_(std::move(path)) { load(options); }

Settings::~Settings() = default; // the writer drains

// Decides whether this run may write the file. A writer is made only when the file is missing, or
// was read and, if damaged or repaired, copied aside first; on the other paths writer_ stays null,
// which save() takes as not to write.
void Settings::load(const StoreOptions& options) {
    const SettingsFileRead file = readSettingsFile(path_);
    // A refused path is left entirely alone, temporaries included.
    if (file.outcome != SettingsFileRead::Outcome::Refused) removeStaleTemporaries(path_);
    if (file.outcome == SettingsFileRead::Outcome::Missing) {
        writer_ = std::make_unique<StoreWriter>(path_, options); // never written yet
        return;
    }
    if (file.outcome == SettingsFileRead::Outcome::Refused) {
        notSaving_ = path_ + " " + file.reason;
        reportError("settings file %s %s; %s", path_.c_str(), file.reason.c_str(), kNoSaving);
        return;
    }
    SettingsContent parsed = parseSettingsText(file.text);
    const bool damaged = !parsed.problem.empty();
    if (damaged || parsed.repaired) {
        // The file is about to be written over: its bytes are copied aside first.
        const std::string what =
            damaged ? "is damaged (" + parsed.problem + ")" : std::string("holds bytes that are not UTF-8");
        std::string error;
        const std::string copy = keepDamagedCopy(path_, file.text, file.mode, error);
        if (copy.empty()) {
            // Returning before the writer is made keeps the file's only copy of those bytes from
            // being written over.
            notSaving_ = path_ + " " + what + " and no copy of it could be made";
            reportError(
                "settings file %s %s and no copy of it could be made (%s), so it is left as it is; %s",
                path_.c_str(), what.c_str(), error.c_str(), kNoSaving);
            return;
        }
        reportError("settings file %s %s; kept a copy as %s and %s", path_.c_str(), what.c_str(),
                    copy.c_str(),
                    damaged ? "started with defaults" : "read them as U+FFFD, keeping every value");
        // The original bytes are now kept, so save() and set() need not copy them aside again.
        copied_ = true;
    }
    writer_ = std::make_unique<StoreWriter>(path_, options);
    // Content stays at its defaults, but the writer exists, so the next change replaces the
    // damaged file. original_ is not needed, as copied_ is already set.
    if (damaged) return;
    content_ = std::move(parsed);
    original_ = file.text;
    originalMode_ = file.mode;
    if (!content_.unusable.empty()) {
        std::string keys;
        // The first key opens with a quote and later ones with a comma before it, giving "a": 1,
        // "b": null; each raw value is cut to 40 bytes to keep the report short.
        for (const auto& [key, raw] : content_.unusable)
            keys += (keys.empty() ? "\"" : ", \"") + key + "\": " + raw.substr(0, 40);
        reportError("settings file %s: neither text nor true/false, so read as defaults: %s", path_.c_str(),
                    keys.c_str());
    }
    if (!content_.duplicated.empty()) {
        std::string keys;
        for (const std::string& key : content_.duplicated)
            keys += (keys.empty() ? "\"" : ", \"") + key.substr(0, 40) + "\"";
        reportError("settings file %s holds %s more than once; the last value of each is used, and the file "
                    "is copied aside before it is next written",
                    path_.c_str(), keys.c_str());
        // The parsed content has only the last value of such a key, so any write, even of another
        // key, would lose the earlier ones; save() acts on this flag.
        copyBeforeAnyWrite_ = true;
    }
}

// Without a writer nothing is ever written, so the hook is dropped.
void Settings::setWriteHook(std::function<void(const std::string& error)> hook) {
    if (writer_) writer_->setWrittenHook(std::move(hook));
}

// Hands the whole content to the writer as text, not just the changed key. The copy aside must be
// asked for before the store, while the file still holds its original bytes.
void Settings::save() {
    if (!writer_) return;
    if (copyBeforeAnyWrite_ && !copied_) {
        writer_->copyAsideFirst(original_, originalMode_, "a key held more than once");
        copied_ = true;
    }
    writer_->store(settingsText(content_));
}

// Changes the value in memory and saves at once; without a writer the change lasts only as long as
// this object.
void Settings::set(const std::string& key, SettingValue value) {
    const auto it = content_.values.find(key);
    // The comparison covers the type as well: text "true" and the boolean true differ, so setting
    // one over the other is a change.
    const bool unchanged = it != content_.values.end() && it->second == value;
    // A value that failed to be written is written again, even when it is set to what it was.
    if (unchanged && !writeFailing()) return;
    // True when the file's value for this key was read as a default, being of no usable type or
    // not of the type asked for. Writing the new value would lose it, so the original text is
    // copied aside before save() runs.
    const bool replacesUnused = content_.unusable.count(key) != 0 || refused_.count(key) != 0;
    if (replacesUnused && writer_ && !copied_) {
        writer_->copyAsideFirst(original_, originalMode_, "the value of \"" + key.substr(0, 40) + "\"");
        copied_ = true;
    }
    content_.values[key] = std::move(value);
    // The key now has a usable value, so it must not stay listed as unusable too.
    content_.unusable.erase(key);
    save();
}

// Called from the const getters, so it only records and reports: the stored value stays until
// set() replaces it. The key goes into refused_ once, which limits the report to the first refusal
// and tells set() that a copy is needed.
void Settings::refuse(const std::string& key, const std::string& shownKey, const std::string& why) const {
    if (!refused_.insert(key).second) return;
    reportError("settings file %s: the value of \"%s\" %s, so it is read as its default%s", path_.c_str(),
                shownKey.substr(0, 40).c_str(), why.c_str(),
                writer_ ? " (the file is copied aside before the value is replaced)" : "");
}

// Gives the fallback both for an absent key and for one holding a boolean; nothing is converted.
std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = content_.values.find(key);
    if (it == content_.values.end()) return fallback;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    if (!refused_.count(key)) refuse(key, key, "is true/false where text is expected");
    return fallback;
}

void Settings::setString(const std::string& key, const std::string& value) { set(key, value); }

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = content_.values.find(key);
    if (it == content_.values.end()) return fallback;
    if (const auto* b = std::get_if<bool>(&it->second)) return *b;
    // Checking here as well as in refuse() spares building the message on every later read.
    // std::get throws on a type mismatch, so this relies on a value that is not a boolean being
    // text.
    if (!refused_.count(key))
        refuse(key, key,
               "is text (\"" + std::get<std::string>(it->second).substr(0, 40) +
                   "\") where true or false is expected");
    return fallback;
}

void Settings::setBool(const std::string& key, bool value) { set(key, value); }

} // namespace engine
