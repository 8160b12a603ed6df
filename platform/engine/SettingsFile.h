// The settings file on disk, trusted for nothing: reading that never blocks or runs away, atomic
// replacement through unique temporaries, and copies of damaged files that replace nothing.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace engine {

// The calls a store makes on the file system, one by one: the only way to the disk for
// replaceFile, keepDamagedCopy and the space reserve, so that tests can trace their order or make
// one of them fail. Each behaves as the POSIX call of its name (errno set on failure).
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fallocate(int fd, off_t size); // posix_fallocate's result, also set as errno
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    // The calls themselves.
    static FileCalls& system();
};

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
    mode_t mode = 0;    // the file's permission bits when it was read or refused after its stat
};

// What a file that is not a regular file is, for messages: "a FIFO", "a folder", ...
const char* fileKind(mode_t mode);
// The file system under the open `fd` when it shows the running system rather than holding files
// (/proc, /sys and their kin, whose sizes say 0 and whose bytes are made up as they are read), for
// messages: "/proc", "/sys", ...; null for one that holds files.
const char* specialFileSystem(int fd);

// Reads `path` only when it is a regular file of at most `limit` bytes on a file system that holds
// files (not /proc, /sys and the like, whose "files" are views of the running system); never opens
// anything else and never waits on a FIFO or device.
SettingsFileRead readSettingsFile(const std::string& path, size_t limit = kSettingsFileLimit);

// Writes `data` to `path` all or nothing: a uniquely named temporary file beside it is written,
// flushed and renamed over it, then the folder is flushed. A symbolic link at `path` is followed:
// its target is replaced and the link stays. False with `error` set when it fails (and `code`, when
// given, set to the errno of the failing call); then the file is as it was.
bool replaceFile(const std::string& path, const std::string& data, std::string& error, int* code = nullptr,
                 FileCalls& calls = FileCalls::system());

// Writes `data` to a new file named `path`.damaged-<UTC date and time>, with -2, -3, ... added when
// that name is taken: an earlier copy is never replaced. The copy gets the permission bits `mode` of
// the original, or 0600 when they are not known (0). The name made, or empty with `error` set.
std::string keepDamagedCopy(const std::string& path, const std::string& data, mode_t mode, std::string& error,
                            FileCalls& calls = FileCalls::system());

// Removes the temporaries of `path` left behind by writers that were killed (their process is gone).
void removeStaleTemporaries(const std::string& path);

} // namespace engine
