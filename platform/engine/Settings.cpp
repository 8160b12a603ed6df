// Stored settings in one JSON file; writes are atomic and durable.
#include "Settings.h"

#include "Files.h"
#include "Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}
} // namespace

Settings::Settings(std::string path) : path_(std::move(path)) { load(); }

void Settings::load() {
    auto text = readFile(path_);
    if (!text) return; // never written yet
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    std::string problem;
    if (doc.is_discarded()) {
        problem = "not valid JSON";
    } else if (!doc.is_object()) {
        problem = "not a JSON object";
    } else {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it->is_string())
                values_[it.key()] = it->get<std::string>();
            else if (it->is_boolean())
                values_[it.key()] = it->get<bool>();
            else {
                problem = "value of \"" + it.key() + "\" is neither text nor true/false";
                break;
            }
        }
    }
    if (problem.empty()) return;
    values_.clear();
    const std::string aside = path_ + ".damaged";
    if (std::rename(path_.c_str(), aside.c_str()) == 0)
        reportError("settings file %s is damaged (%s); kept it as %s and started with defaults",
                    path_.c_str(), problem.c_str(), aside.c_str());
    else
        reportError(
            "settings file %s is damaged (%s) and could not be moved aside (%s); starting with defaults",
            path_.c_str(), problem.c_str(), std::strerror(errno));
}

void Settings::save() {
    if (path_.empty()) return;
    writeFile();
    if (written_) written_(lastError_);
}

void Settings::writeFile() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values_) {
        if (const auto* s = std::get_if<std::string>(&v))
            doc[k] = *s;
        else
            doc[k] = std::get<bool>(v);
    }
    const std::string data = doc.dump(2) + "\n";
    const std::string tmp = path_ + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        lastError_ = "cannot write " + tmp + ": " + std::strerror(errno);
        reportError("%s", lastError_.c_str());
        return;
    }
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        lastError_ = "cannot save " + path_ + ": " + std::strerror(ok ? errno : err);
        reportError("%s", lastError_.c_str());
        ::unlink(tmp.c_str());
        return;
    }
    // Make the rename itself durable.
    const int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    lastError_.clear();
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void Settings::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    save();
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

void Settings::setBool(const std::string& key, bool value) {
    values_[key] = value;
    save();
}

} // namespace engine
