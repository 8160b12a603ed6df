// Resource lookup through ordered search paths.
#include "Files.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace engine {

namespace {
bool isReadableFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
std::string join(const std::string& a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (a.back() == '/') return a + std::string(b);
    return a + "/" + std::string(b);
}
} // namespace

void Files::addSearchPath(std::string folder) { paths_.push_back(std::move(folder)); }

std::optional<std::string> Files::resolve(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    if (name.front() == '/') {
        std::string p(name);
        return isReadableFile(p) ? std::optional<std::string>(p) : std::nullopt;
    }
    // Names never climb out of the resources.
    if (name.find("..") != std::string_view::npos) return std::nullopt;
    if (std::string p = join(root_, name); isReadableFile(p)) return p;
    for (const std::string& folder : paths_) {
        const std::string base = folder.front() == '/' ? folder : join(root_, folder);
        if (std::string p = join(base, name); isReadableFile(p)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Files::readText(std::string_view name) const {
    auto p = resolve(name);
    if (!p) return std::nullopt;
    return readFile(*p);
}

void Files::arrived(const std::string& name) { std::erase(later_, name); }

bool Files::arrivesLater(std::string_view name) const {
    return std::find(later_.begin(), later_.end(), name) != later_.end();
}

std::optional<std::string> readFile(const std::string& path) {
    // In one read of the file's size where it has one (a stream copied into a string stream costs
    // the browser build a tenth of its start-up); in pieces where it has none (a pipe).
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string text;
    struct stat info {};
    if (fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        text.reserve(size_t(info.st_size));
    char piece[16384];
    size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, f)) > 0)
        text.append(piece, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return text;
}

} // namespace engine
