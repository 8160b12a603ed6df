// Tidying the browser's data folder before the game reads it.
#include "DataFolder.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Renames a non-file out of the way of the settings and deletes old damaged copies, with the file
// system as the only state. The UTC stamp is meant for the names setAsideNonFile makes, and
// pruneDamagedCopies finds those names again by the same .damaged- text, so the two must agree on
// it.
std::string damagedStampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%SZ", &utc);
    return stamp;
}

std::string setAsideNonFile(const std::string& path, const std::string& stamp, std::string& error) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link at this path counts as a non-file and is
    // moved, whatever it points to.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status) || fs::is_regular_file(status)) return {};
    const std::string base = path + ".damaged-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        // A taken name is skipped because a rename can replace what is already there, such as an
        // empty folder.
        if (fs::exists(fs::symlink_status(name, ec))) continue;
        fs::rename(path, name, ec);
        if (ec) {
            error = "cannot move " + path + " aside: " + ec.message();
            return {};
        }
        return name;
    }
    error = "cannot move " + path + " aside: every name for it is taken";
    return {};
}

std::vector<std::string> pruneDamagedCopies(const std::string& path, size_t keep) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".damaged-";
    struct Copy {
        fs::file_time_type changed;
        std::string name;
    };
    std::vector<Copy> copies;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code timeError;
        // A time that cannot be read comes back as the earliest possible one, so that copy sorts
        // among the oldest and goes first.
        copies.push_back({fs::last_write_time(entry.path(), timeError), entry.path().string()});
    }
    // Newest first: by time, and by name where the times are equal (the copies of one second end
    // in -2, -3, ...: the longer name is the later one).
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        if (a.changed != b.changed) return a.changed > b.changed;
        // Length is compared before text because plain text order would rank -9 as later than -10.
        if (a.name.size() != b.name.size()) return a.name.size() > b.name.size();
        return a.name > b.name;
    });
    std::vector<std::string> removed;
    for (size_t i = keep; i < copies.size(); ++i) {
        // A copy can be a folder with contents, hence remove_all. One that cannot be removed is
        // left out of the list and the loop goes on.
        fs::remove_all(copies[i].name, ec);
        if (!ec) removed.push_back(copies[i].name);
    }
    return removed;
}
