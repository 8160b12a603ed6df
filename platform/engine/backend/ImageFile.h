// Loading a picture file into an SDL surface, for every backend: the decoder's own messages kept
// out of standard error, and a picture past the pixel budget refused.
#pragma once

#include <SDL.h>

#include <string>

namespace engine {

// Null with `error` set ("cannot load image "...": why") when the file cannot be used.
SDL_Surface* loadImageFile(const std::string& path, std::string& error);

} // namespace engine
