// Data folder lookup and creation.
#include "DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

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
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create the data folder " + dir + ": " +
                (ec ? ec.message() : std::string("unknown error"));
        return false;
    }
    return true;
}

std::string settingsFileIn(const std::string& dir) { return (fs::path(dir) / "settings.json").string(); }

std::string analyticsFileIn(const std::string& dir) { return (fs::path(dir) / "analytics.jsonl").string(); }
