// Picture files through SDL_image.
#include "ImageFile.h"

#include "../LibraryNoise.h"
#include "../Log.h"
#include "../PixelBudget.h"

#include <SDL_image.h>

namespace engine {

SDL_Surface* loadImageFile(const std::string& path, std::string& error) {
    SDL_Surface* s = nullptr;
    {
        // libpng prints its own "libpng error" lines for a damaged file; ours names the file.
        LibraryNoise quiet;
        s = IMG_Load(path.c_str());
    }
    if (!s) {
        error = "cannot load image \"" + path + "\": " + IMG_GetError();
        return nullptr;
    }
    if (!withinPixelBudget(s->w, s->h)) {
        error = format("cannot load image \"%s\": %dx%d pixels is too large (%s)", path.c_str(), s->w, s->h,
                       pixelBudgetText().c_str());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

} // namespace engine
