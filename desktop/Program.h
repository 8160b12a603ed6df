// Runs the vorrel program for a parsed command line: checks, data folder, stage, loop, shutdown.
#pragma once

#include "CommandLine.h"

#include <string>

// Exit status: 0 after a normal end, 1 when the program cannot run (no display, no resources,
// no data folder, another program using the data folder, the engine failed to start, the
// screenshot could not be written) or a broken game file ends it mid-game.
int runProgram(const CommandLine& options, const std::string& executablePath);

// True when a window opened now would be seen: a display server is named and SDL is not told to
// draw off screen.
bool displayAvailable();
// Empty when displayAvailable(); otherwise what stands in the way, for the error line.
std::string whyNoDisplay();
