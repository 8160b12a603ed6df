// Resource lookup: a root folder plus ordered search paths; a name resolves to the first folder
// that has it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
public:
    // The default search path, tried first: the resources root.
    void setRoot(std::string root) { root_ = std::move(root); }
    const std::string& root() const { return root_; }
    // A folder relative to the root (or absolute).
    void addSearchPath(std::string folder);
    void clearSearchPaths() { paths_.clear(); }
    const std::vector<std::string>& searchPaths() const { return paths_; }

    // Full path of the first readable match: root/name, then root/<path>/name in order.
    // Absolute names are taken as they are.
    std::optional<std::string> resolve(std::string_view name) const;
    std::optional<std::string> readText(std::string_view name) const;

    // Names that are fetched after the first frame (the browser's music): until they arrive,
    // looking for them is expected to fail and is not reported.
    void setArrivingLater(std::vector<std::string> names) { later_ = std::move(names); }
    void arrived(const std::string& name);
    bool arrivesLater(std::string_view name) const;

private:
    std::string root_;
    std::vector<std::string> paths_;
    std::vector<std::string> later_;
};

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

} // namespace engine
