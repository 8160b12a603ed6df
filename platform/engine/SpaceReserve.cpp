// The space reserve: preallocated, so its blocks are truly taken, not promised.
#include "SpaceReserve.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace engine {

bool SpaceReserve::make() {
    std::lock_guard<std::mutex> lock(mutex_);
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false; // someone else's name: left alone
        if (st.st_blocks * 512 >= kSize) return held_ = true;
    }
    const int fd = calls_.open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return held_ = false;
    const bool ok = calls_.fallocate(fd, kSize) == 0 && calls_.fsync(fd) == 0;
    calls_.close(fd);
    if (!ok) calls_.unlink(path_.c_str()); // a part of it would only take blocks from the records
    return held_ = ok;
}

bool SpaceReserve::release() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!held_) return false;
    held_ = false;
    return calls_.unlink(path_.c_str()) == 0;
}

bool SpaceReserve::held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

} // namespace engine
