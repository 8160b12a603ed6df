// Fuzz target: the command line (arguments are the input cut at NUL bytes). Any arguments give
// options within their ranges or one line of error.
#include "FuzzSupport.h"

#include "CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = fuzz::splitAtNul(data, size);
    const CommandLineResult parsed = parseCommandLine(args);
    if (!parsed.ok()) {
        if (!fuzz::isOneLine(parsed.error)) fuzz::broken("the error is not one line: " + parsed.error);
        return 0;
    }
    const CommandLine& o = parsed.options;
    if (!(o.size.width >= 1 && o.size.height >= 1 && o.size.width <= 16384 && o.size.height <= 16384))
        fuzz::broken("a frame size out of range was accepted");
    if (o.games < 1) fuzz::broken("fewer than one game was accepted");
    if (o.mode != Classic && o.mode != Extend) fuzz::broken("a mode that is neither Classic nor Extend");
    return 0;
}
