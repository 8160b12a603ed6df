// The settings file on disk, trusted for nothing: reading that never blocks or runs away, atomic
// replacement through unique temporaries, and copies of damaged files that replace nothing.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// No settings file of ours comes near this; a bigger one is not read.
inline constexpr size_t kSettingsFileLimit = 1024 * 1024;

struct SettingsFileRead {
    enum class Outcome {
        Read,    // `text` holds the whole file
        Missing, // no file yet (a link to nowhere counts as none: the first write creates its target)
        Refused, // there is something that must not be read or replaced; `reason` says what
    };
    Outcome outcome = Outcome::Missing;
    std::string text;
    std::string reason; // e.g. "cannot be read (Permission denied)", "is not a regular file (a FIFO)"
};

// Reads `path` only when it is a regular file of at most `limit` bytes; never opens anything else
// and never waits on a FIFO or device.
SettingsFileRead readSettingsFile(const std::string& path, size_t limit = kSettingsFileLimit);

// Writes `data` to `path` all or nothing: a uniquely named temporary file beside it is written,
// flushed and renamed over it, then the folder is flushed. A symbolic link at `path` is followed:
// its target is replaced and the link stays. False with `error` set when it fails; then the file
// is as it was.
bool replaceFile(const std::string& path, const std::string& data, std::string& error);

// Writes `data` to a new file named `path`.damaged-<UTC date and time>, with -2, -3, ... added when
// that name is taken: an earlier copy is never replaced. The name made, or empty with `error` set.
std::string keepDamagedCopy(const std::string& path, const std::string& data, std::string& error);

// Removes the temporaries of `path` left behind by writers that were killed (their process is gone).
void removeStaleTemporaries(const std::string& path);

} // namespace engine
