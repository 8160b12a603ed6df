// TTF text through SDL_ttf.
#include "SdlText.h"

#include <cmath>

namespace engine {

// ready_ remembers whether TTF_Init succeeded: get() refuses every request without it, and the
// destructor calls TTF_Quit only to match an init that worked.
FontCache::FontCache() { ready_ = TTF_Init() == 0; }

FontCache::~FontCache() {
    // The fonts are closed before TTF_Quit, which they must not outlive, and before files_ is
    // destroyed, because they still read from its bytes.
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

TTF_Font* FontCache::get(const std::string& file, int size, int outline, std::string& error) {
    if (!ready_) {
        error = std::string("the font library did not start: ") + TTF_GetError();
        return nullptr;
    }
    // The outline belongs in the key because it is set on the font itself: outline 0 and outline 2
    // of one file and size are two open fonts.
    const auto key = std::make_tuple(file, size, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::vector<unsigned char>* data = bytes(file, error);
    if (!data) return nullptr;
    // The memory is not copied: the font reads from the vector in files_ for as long as it is
    // open, so that entry must not be erased or changed. The 1 hands the stream to SDL_ttf to
    // close.
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(data->data(), int(data->size())), 1, size);
    if (!font) {
        error = "cannot open font \"" + file + "\": " + TTF_GetError();
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = font;
    return font;
}

// The pointer stays valid while other files are added, since map entries do not move. A failed
// read is not remembered, so the next request tries the disk again.
const std::vector<unsigned char>* FontCache::bytes(const std::string& file, std::string& error) {
    if (auto it = files_.find(file); it != files_.end()) return &it->second;
    size_t size = 0;
    void* data = SDL_LoadFile(file.c_str(), &size);
    if (!data) {
        error = "cannot open font \"" + file + "\": " + SDL_GetError();
        return nullptr;
    }
    const auto* begin = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> kept(begin, begin + size);
    SDL_free(data);
    return &(files_[file] = std::move(kept));
}

SDL_Surface* renderTextSurface(FontCache& fonts, const std::string& text, const TextStyle& style,
                               std::string& error) {
    error.clear();
    if (text.empty()) return nullptr;
    // Rounded to the nearest whole size and never below 1: 23.5 becomes 24, and 0.4 rounds to 0
    // and is raised to 1.
    const int size = std::max(1, int(std::lround(style.size)));
    TTF_Font* font = fonts.get(style.fontFile, size, 0, error);
    if (!font) return nullptr;
    const int align = style.centred ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_LEFT;
    // Alignment is state of the cached font, which other styles share, so it is set before each
    // render.
    TTF_SetFontWrappedAlign(font, align);
    const Color4B c = style.color;
    // Wrap length 0: lines break only at the text's own newlines.
    SDL_Surface* body = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{c.r, c.g, c.b, c.a}, 0);
    if (!body) {
        error = std::string("cannot render text: ") + TTF_GetError();
        return nullptr;
    }
    if (style.outlineWidth <= 0 || style.outlineColor.a == 0) return body;

    TTF_Font* outlined = fonts.get(style.fontFile, size, style.outlineWidth, error);
    if (!outlined) {
        SDL_FreeSurface(body);
        return nullptr;
    }
    TTF_SetFontWrappedAlign(outlined, align);
    const Color4B o = style.outlineColor;
    SDL_Surface* under =
        TTF_RenderUTF8_Blended_Wrapped(outlined, text.c_str(), SDL_Color{o.r, o.g, o.b, o.a}, 0);
    if (!under) {
        // The text still reads without its outline.
        return body;
    }
    SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
    // The outline widens the glyphs on every side, so the body moves in by its width: with a width
    // of 2 it lands at (2, 2).
    SDL_Rect at{style.outlineWidth, style.outlineWidth, body->w, body->h};
    SDL_BlitSurface(body, nullptr, under, &at);
    SDL_FreeSurface(body);
    return under;
}

} // namespace engine
