// Shared by the fuzz targets: a running stage on the null backend over the shipped resources, and
// small checks of the texts the code under test produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Starts the stage once (null backend, the game's search paths for a 16:9 frame).
void startStageOnce();

// A fuzz input that breaks the promise under test ends the run with this message.
[[noreturn]] void broken(const std::string& what);

// The input cut at every NUL byte.
std::vector<std::string> splitAtNul(const uint8_t* data, size_t size);

bool isOneLine(const std::string& text);
bool isValidUtf8(const std::string& text);

} // namespace fuzz
