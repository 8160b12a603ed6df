// Standard error moved aside around a library call, and its lines handed to the debug log.
#include "LibraryNoise.h"

#include "Log.h"

#include <cstdio>
#include <string>
#include <unistd.h>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace engine {

LibraryNoise::LibraryNoise() {
#ifdef __linux__
    // A file in memory never fills the way a pipe would, so the library never waits on it.
    scratch_ = ::memfd_create("vorrel-library-noise", MFD_CLOEXEC);
    if (scratch_ < 0) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(scratch_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) ::close(saved_);
        ::close(scratch_);
        saved_ = scratch_ = -1;
    }
#endif
}

LibraryNoise::~LibraryNoise() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::string text;
    char chunk[1024];
    ssize_t n = 0;
    ::lseek(scratch_, 0, SEEK_SET);
    while ((n = ::read(scratch_, chunk, sizeof chunk)) > 0 && text.size() < 64 * 1024)
        text.append(chunk, size_t(n));
    ::close(scratch_);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // Our own lines, written meanwhile by another thread, still reach the player.
        if (line.rfind("vorrel: ", 0) == 0)
            std::fprintf(stderr, "%s\n", line.c_str());
        else if (!line.empty())
            log("library: %s", printable(line).c_str());
        start = end + 1;
    }
}

} // namespace engine
