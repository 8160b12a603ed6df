// Broken pipes and write errors on the program's own output.
#include "Output.h"

#include <engine/Log.h>
#include <engine/StderrLog.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

int finishOutput(int status) {
    // Long enough for a terminal, short enough that a stderr nobody reads cannot hold the exit.
    constexpr double kLogWait = 1.0;
    engine::drainStderrLines(kLogWait);
    if (const unsigned long long dropped = engine::droppedStderrLines()) {
        // Queued as well: a standard error nobody reads must not hold the exit either.
        engine::queueStderrLine(
            engine::format("vorrel: %llu debug log line%s dropped: standard error took no more", dropped,
                           dropped == 1 ? "" : "s"));
        engine::drainStderrLines(kLogWait);
    }
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int why = errno;
        std::fprintf(stderr, "vorrel: cannot write to standard output: %s\n",
                     why ? std::strerror(why) : "write error");
        return 1;
    }
    return status;
}
