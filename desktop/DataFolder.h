// Where the game keeps its settings and scores: $XDG_DATA_HOME/vorrel, ~/.local/share/vorrel or --data-dir.
#pragma once

#include <string>

// The default folder from the environment; empty when neither XDG_DATA_HOME nor a home folder is known.
std::string defaultDataDir();
// Creates the folder (and its parents) when missing. False with `error` set when that fails or the
// path is not a folder.
bool ensureDataDir(const std::string& dir, std::string& error);
std::string settingsFileIn(const std::string& dir);
std::string analyticsFileIn(const std::string& dir);
// The space reserve (engine::SpaceReserve): blocks kept for the records on a full disk.
std::string reserveFileIn(const std::string& dir);

// One program per data folder: two would each write back their own copy of the settings over the
// other's. The lock is the kernel's (flock on the folder itself), so it goes when its holder ends,
// however it ends. A front end whose storage has no such locks simply never takes one.
class DataFolderLock {
public:
    enum class Result {
        Held,       // this program has the folder
        Busy,       // another program has it
        Unlockable, // the file system cannot lock it; `error` says why
    };
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Tries once, without waiting.
    Result acquire(const std::string& dir, std::string& error);

private:
    int fd_ = -1;
};
