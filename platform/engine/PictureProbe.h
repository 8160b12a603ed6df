// What a picture file holds, read without decoding it: a PNG's size from its header, with every
// chunk's checksum checked and its end found, so that a file damaged or cut short is told apart
// at a fraction of a decode's cost (the start-up check of screens the frame does not show).
#pragma once

#include <string>

namespace engine {

// True, with the size, for a whole PNG whose every chunk is sound and whose size is within the
// pixel budget; false for anything else, which only a decoder can judge (and name the fault of).
bool probePng(const std::string& path, int& width, int& height);

} // namespace engine
