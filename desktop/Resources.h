// Finds the game's resources folder: next to the binary, the installed share folder, or the source tree.
#pragma once

#include <string>
#include <vector>

// The folders tried, in order, for a program at `exePath`.
std::vector<std::string> resourceCandidates(const std::string& exePath);
// True when `dir` looks like the resources root (it has the shared layout folder "CSD").
bool isResourceRoot(const std::string& dir);
// The first candidate that is a resources root; empty when none is.
std::string findResources(const std::string& exePath);
// The running program's path (/proc/self/exe), or `argv0` when that cannot be read.
std::string executablePath(const char* argv0);
