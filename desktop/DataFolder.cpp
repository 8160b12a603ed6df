// Data folder lookup and creation.
#include "DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

// Picks the folder for the game's records, creates it, names the files in it and locks it for one
// process. The path comes from XDG_DATA_HOME, then HOME, then the user's password entry, and is
// empty when none gives one. ensureDataDir has to succeed before acquire, which opens the folder
// but does not create it.
std::string defaultDataDir() {
    // A relative XDG_DATA_HOME is to be ignored, as the base-directory convention says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/vorrel";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/')
        home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    if (home.empty()) return {};
    return home + "/.local/share/vorrel";
}

bool ensureDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    if (fs::exists(dir, ec)) {
        error = "data folder " + dir + " exists but is not a folder";
        return false;
    }
    fs::create_directories(dir, ec);
    // Checked again after creation, so true means a folder is there; with `ec` clear there is no
    // system message to quote.
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create the data folder " + dir + ": " +
                (ec ? ec.message() : std::string("unknown error"));
        return false;
    }
    return true;
}

std::string settingsFileIn(const std::string& dir) { return (fs::path(dir) / "settings.json").string(); }

std::string analyticsFileIn(const std::string& dir) { return (fs::path(dir) / "analytics.jsonl").string(); }

std::string reserveFileIn(const std::string& dir) { return (fs::path(dir) / "space-reserve").string(); }

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_); // closing lets go of the lock
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& dir, std::string& error) {
    // A held lock stays as it is: a second call returns here without looking at `dir`.
    if (fd_ >= 0) return Result::Held;
    // O_CLOEXEC keeps the descriptor out of programs started by exec, which would otherwise share
    // the lock and could hold it after this one ends.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the data folder " + dir + " to lock it: " + std::strerror(errno);
        return Result::Unlockable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno; both the Busy test and the message need
        // flock's own value.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::Busy;
        error = "cannot lock the data folder " + dir + ": " + std::strerror(err);
        return Result::Unlockable;
    }
    fd_ = fd;
    return Result::Held;
}
