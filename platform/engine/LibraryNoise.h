// What libraries print on standard error by themselves (the sound system's "ALSA lib" lines,
// libpng's errors, a display library's complaints) is kept out of the player's sight: while a
// LibraryNoise lives, standard error goes to a scratch file, and at its end the lines go to the
// debug log (seen with --verbose). The game says what went wrong in its own words instead.
#pragma once

namespace engine {

class LibraryNoise {
public:
    LibraryNoise();
    ~LibraryNoise();
    LibraryNoise(const LibraryNoise&) = delete;
    LibraryNoise& operator=(const LibraryNoise&) = delete;

private:
    int saved_ = -1; // standard error while the scratch file stands in for it
    int scratch_ = -1;
};

} // namespace engine
