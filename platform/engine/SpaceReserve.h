// A few blocks kept in the data folder for the records: a file of zeros that is given up when a
// store finds the disk full, so that the store gets the blocks it needs, and made again later.
#pragma once

#include "SettingsFile.h"

#include <mutex>
#include <string>

namespace engine {

class SpaceReserve {
public:
    // Room for the temporaries of a few stores of the files the game keeps (a few hundred bytes
    // each, a block apiece).
    static constexpr off_t kSize = 16 * 1024;

    explicit SpaceReserve(std::string path, FileCalls& calls = FileCalls::system())
        : path_(std::move(path)), calls_(calls) {}
    const std::string& path() const { return path_; }

    // Makes the file when it is missing or short; false when the disk has no room for it (then no
    // part of it is left).
    bool make();
    // Gives the blocks back to the disk; false when there was no reserve to give.
    bool release();
    bool held() const;

private:
    std::string path_;
    FileCalls& calls_;
    mutable std::mutex mutex_; // the writers of several files share one reserve
    bool held_ = false;
};

} // namespace engine
