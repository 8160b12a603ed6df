// The vorrel program: parse the command line, then run the game.
#include "CommandLine.h"
#include "Output.h"
#include "Program.h"
#include "Resources.h"

#include <cstdio>

// Answers help and version without starting the game. Every end but a bad command line, which
// returns 2, passes through finishOutput, so a failed write can still change the status. Broken
// pipes are ignored before anything is printed.
int main(int argc, char** argv) {
    ignoreBrokenPipes();
    const CommandLineResult parsed = parseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "vorrel: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(helpText().c_str(), stdout);
        return finishOutput(0);
    }
    if (parsed.options.version) {
        std::fputs(versionText().c_str(), stdout);
        return finishOutput(0);
    }
    return finishOutput(runProgram(parsed.options, executablePath(argv[0])));
}
