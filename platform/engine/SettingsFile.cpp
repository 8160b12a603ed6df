// Careful reading and atomic writing of the settings file.
#include "SettingsFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace engine {

int FileCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileCalls::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileCalls::fallocate(int fd, off_t size) {
    const int err = ::posix_fallocate(fd, 0, size);
    errno = err;
    return err;
}
int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

FileCalls& FileCalls::system() {
    static FileCalls calls;
    return calls;
}

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

const char* specialFileSystem(int fd) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return nullptr;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
        return "/proc";
    case SYSFS_MAGIC:
        return "/sys";
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
        return "a kernel debugging file system";
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
        return "a kernel security file system";
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return "a control-group file system";
    case DEVPTS_SUPER_MAGIC:
        return "the terminal file system";
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case 0x62656570: // configfs
    case 0x65735543: // fusectl
    case 0x42494e4d: // binfmt_misc
        return "a kernel file system";
    default:
        return nullptr;
    }
#else
    (void)fd;
    return nullptr;
#endif
}

namespace {

std::string errorText(int err) { return std::strerror(err); }

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SettingsFileRead refused(std::string reason, mode_t mode = 0) {
    SettingsFileRead r;
    r.outcome = SettingsFileRead::Outcome::Refused;
    r.reason = std::move(reason);
    r.mode = mode;
    return r;
}

std::string bytesText(size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MB";
    return std::to_string(bytes) + " bytes";
}

// `bytes` < 0: the file grew past the limit while it was read.
SettingsFileRead tooLarge(long long bytes, size_t limit) {
    const std::string size = bytes >= 0 ? std::to_string(bytes) + " bytes" : "it grew while being read";
    return refused("is larger than " + bytesText(limit) + " (" + size + ")");
}

// Where a write to `path` lands: the end of its chain of symbolic links.
std::string writeTarget(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char link[4096];
        const ssize_t n = ::readlink(p.c_str(), link, sizeof link - 1);
        if (n <= 0) return p;
        const std::string to(link, static_cast<size_t>(n));
        p = to.front() == '/' ? to : folderOf(p) + "/" + to;
    }
    return p;
}

bool writeAll(FileCalls& calls, int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = calls.write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes and flushes `data` into the open file; closes it. errno is kept on failure.
bool fillAndClose(FileCalls& calls, int fd, const std::string& data) {
    const bool ok = writeAll(calls, fd, data) && calls.fsync(fd) == 0;
    const int err = errno;
    const bool closed = calls.close(fd) == 0;
    if (!ok) errno = err;
    return ok && closed;
}

// Makes a rename or a new name in `folder` durable.
void flushFolder(FileCalls& calls, const std::string& folder) {
    const int dir = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) return;
    calls.fsync(dir);
    calls.close(dir);
}

const std::string kTemporaryMark = ".tmp-";

// A counter from a random start: a name that an earlier process with the same id left behind is not
// tried again and again (where process ids repeat, as in a browser, every run has the same one).
std::string uniqueSuffix() {
    static std::atomic<unsigned long long> counter{std::mt19937_64{std::random_device{}()}()};
    char text[20];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(counter++));
    return text;
}

} // namespace

SettingsFileRead readSettingsFile(const std::string& path, size_t limit) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return refused("cannot be read (" + errorText(errno) + ")");
    }
    if (!S_ISREG(st.st_mode))
        return refused(std::string("is not a regular file (it is ") + fileKind(st.st_mode) + ")");
    const mode_t mode = st.st_mode & 0777;
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        SettingsFileRead big = tooLarge(st.st_size, limit);
        big.mode = mode;
        return big;
    }

    // Not blocking: should a FIFO take the file's place after the check, opening it returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return refused("cannot be read (" + errorText(errno) + ")");
    }
    SettingsFileRead result;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = refused("is not a regular file (it changed while being opened)");
    } else if (const char* special = specialFileSystem(fd)) {
        result = refused(std::string("is not a regular file (it is on ") + special + ")");
    } else {
        result.mode = mode;
        result.outcome = SettingsFileRead::Outcome::Read;
        result.text.reserve(static_cast<size_t>(st.st_size));
        // Reading stops one byte past the limit: enough to tell a file that grew meanwhile.
        char chunk[4096];
        while (result.text.size() <= limit) {
            const size_t want = std::min(sizeof chunk, limit + 1 - result.text.size());
            const ssize_t n = ::read(fd, chunk, want);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = refused("cannot be read (" + errorText(errno) + ")");
                break;
            }
            if (n == 0) break;
            result.text.append(chunk, static_cast<size_t>(n));
        }
        if (result.text.size() > limit) result = tooLarge(-1, limit);
    }
    ::close(fd);
    return result;
}

bool replaceFile(const std::string& path, const std::string& data, std::string& error, int* code,
                 FileCalls& calls) {
    const std::string target = writeTarget(path);
    const std::string stem = target + kTemporaryMark + std::to_string(::getpid()) + "-";
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = stem + uniqueSuffix();
        fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (code) *code = errno;
        // The target's name, not the temporary's: the message stays the same from one try to the next.
        error =
            "cannot save " + target + ": no temporary file can be made beside it (" + errorText(errno) + ")";
        return false;
    }
    // The file keeps the permissions it had.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) calls.fchmod(fd, old.st_mode & 07777);
    // Flushed before the rename: otherwise a crash soon after could leave the new name on blocks
    // never written.
    if (!fillAndClose(calls, fd, data) || calls.rename(temporary.c_str(), target.c_str()) != 0) {
        if (code) *code = errno;
        error = "cannot save " + target + ": " + errorText(errno);
        calls.unlink(temporary.c_str());
        return false;
    }
    flushFolder(calls, folderOf(target));
    return true;
}

std::string keepDamagedCopy(const std::string& path, const std::string& data, mode_t mode, std::string& error,
                            FileCalls& calls) {
    // The copy may hold what its owner kept private: never more open than the original was.
    const mode_t copyMode = mode != 0 ? (mode & 0777) : 0600;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%SZ", &utc);
    const std::string base = path + ".damaged-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        const int fd = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = "cannot create " + name + ": " + errorText(errno);
            return {};
        }
        calls.fchmod(fd, copyMode); // exactly the original's bits, whatever the umask
        if (!fillAndClose(calls, fd, data)) {
            error = "cannot write " + name + ": " + errorText(errno);
            calls.unlink(name.c_str());
            return {};
        }
        flushFolder(calls, folderOf(name));
        return name;
    }
    error = "too many copies named " + base + "-N already";
    return {};
}

void removeStaleTemporaries(const std::string& path) {
    const std::string target = writeTarget(path);
    const std::string folder = folderOf(target);
    const std::string prefix = nameOf(target) + kTemporaryMark;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '-') continue;
        // Only a writer that is gone, or this process, whose writes all end before they return: a live
        // one may be about to rename its temporary.
        const bool ours = pid == ::getpid();
        if (ours || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

} // namespace engine
