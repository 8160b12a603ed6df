// Resource folder lookup for a built, an installed and a source-tree program.
#include "Resources.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string> resourceCandidates(const std::string& exePath) {
    std::vector<std::string> out;
    const fs::path bin = fs::path(exePath).parent_path();
    out.push_back((bin / "resources").string());
    out.push_back((bin / ".." / "share" / "vorrel" / "resources").lexically_normal().string());
#if defined(VORREL_SOURCE_RESOURCES) && defined(VORREL_BUILD_DIR)
    // Only the program in its build tree falls back to the sources: an installed one that lacks its
    // resources must say so, not quietly use a source tree that may change or go away.
    std::error_code ec;
    if (fs::equivalent(bin, fs::path(VORREL_BUILD_DIR), ec)) out.push_back(VORREL_SOURCE_RESOURCES);
#endif
    return out;
}

bool isResourceRoot(const std::string& dir) {
    std::error_code ec;
    return fs::is_directory(fs::path(dir) / "CSD", ec);
}

std::string findResources(const std::string& exePath) {
    for (const std::string& dir : resourceCandidates(exePath)) {
        if (isResourceRoot(dir)) return dir;
    }
    return {};
}

std::string executablePath(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.string();
    return argv0 ? fs::absolute(argv0, ec).string() : std::string();
}
