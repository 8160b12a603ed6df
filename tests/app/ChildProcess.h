// Runs the vorrel program as a child process with its own environment; reads its output by line.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace apptest {

class ChildProcess {
public:
    // `env` entries replace (or, with an empty value, remove) variables of this process's environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {}) {
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            for (const auto& [k, v] : env) {
                if (v.empty())
                    ::unsetenv(k.c_str());
                else
                    ::setenv(k.c_str(), v.c_str(), 1);
            }
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            std::_Exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }

    bool started() const { return pid_ > 0; }
    void signal(int sig) { ::kill(pid_, sig); }
    // Stops the program and returns once every thread of it has stopped; `resume` goes on.
    bool pause() {
        int raw = 0;
        if (::kill(pid_, SIGSTOP) != 0) return false;
        while (::waitpid(pid_, &raw, WUNTRACED) < 0)
            if (errno != EINTR) return false;
        return WIFSTOPPED(raw);
    }
    void resume() { ::kill(pid_, SIGCONT); }

    // Waits for the next line on stdout (or stderr); nullopt at the end of the stream.
    std::optional<std::string> readLine(bool fromStderr = false) {
        std::string& buffer = fromStderr ? errBuffer_ : outBuffer_;
        const int fd = fromStderr ? err_ : out_;
        for (;;) {
            if (const size_t nl = buffer.find('\n'); nl != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return line;
            }
            if (!readSome(fd, buffer)) {
                if (buffer.empty()) return std::nullopt;
                std::string line;
                line.swap(buffer);
                return line;
            }
        }
    }

    // Reads both streams to their end, then reaps the child. Returns the exit status, or 128 + the
    // signal that ended it.
    int finish() {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        bool outOpen = true, errOpen = true;
        while (outOpen || errOpen) {
            fds[0].fd = outOpen ? out_ : -1;
            fds[1].fd = errOpen ? err_ : -1;
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
            if (outOpen && (fds[0].revents & (POLLIN | POLLHUP))) outOpen = readSome(out_, outBuffer_);
            if (errOpen && (fds[1].revents & (POLLIN | POLLHUP))) errOpen = readSome(err_, errBuffer_);
        }
        return wait();
    }
    // The next line on stdout if it comes within `seconds` (stderr is not read meanwhile).
    std::optional<std::string> readLineWithin(double seconds) {
        for (;;) {
            if (const size_t nl = outBuffer_.find('\n'); nl != std::string::npos) {
                std::string line = outBuffer_.substr(0, nl);
                outBuffer_.erase(0, nl + 1);
                return line;
            }
            pollfd fd{out_, POLLIN, 0};
            if (::poll(&fd, 1, int(seconds * 1000)) <= 0 || !readSome(out_, outBuffer_)) return std::nullopt;
        }
    }
    const std::string& out() const { return outBuffer_; }
    const std::string& err() const { return errBuffer_; }

private:
    static bool readSome(int fd, std::string& into) {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0) {
                into.append(chunk, static_cast<size_t>(n));
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
    }
    int wait() {
        if (status_) return *status_;
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return *status_;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    std::string outBuffer_, errBuffer_;
    std::optional<int> status_;
};

// The environment every run of the program in these tests gets: no display, SDL drawing off screen.
inline std::map<std::string, std::string> headlessEnv() {
    return {{"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"VORREL_LOG", ""}};
}

} // namespace apptest
