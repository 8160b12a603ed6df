// TTF text rendered into SDL surfaces; fonts opened once per (file, size, outline).
#pragma once

#include "../Backend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    // Null with `error` set when the file cannot be opened as a font.
    TTF_Font* get(const std::string& file, int size, int outline, std::string& error);

private:
    // Each file is read once and every size opened from memory: a font opened from its file keeps
    // a descriptor for its lifetime, one per size and outline, which a low limit runs out of.
    const std::vector<unsigned char>* bytes(const std::string& file, std::string& error);

    std::map<std::string, std::vector<unsigned char>> files_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    bool ready_ = false;
};

// The text as an RGBA surface, lines centred when the style says so, with its outline under it.
// Returns null with an empty error for empty text; null with `error` set on failure.
SDL_Surface* renderTextSurface(FontCache& fonts, const std::string& text, const TextStyle& style,
                               std::string& error);

} // namespace engine
