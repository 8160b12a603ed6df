// A fade through black over a scene that holds still. Drawing the scene again under a darker veil
// each frame costs the scene's whole area and a blended fill over the frame (a screen of play is
// nearly three frame areas); once the scene drew the same two frames running, its picture is read
// back once and each later frame is that picture darkened, written into the frame in one pass.
#pragma once

#include "Backend.h"
#include "DrawList.h"

#include <cstdint>
#include <vector>

namespace engine {

class StillFade {
public:
    // One frame of a fade: `draws` are the frame's, the one at `veil` the black veil. Draws the
    // frame and is true, or is false where the caller draws it (the scene moved, or the backend
    // does not let the CPU write its frame).
    bool draw(Backend& backend, Renderer& renderer, const std::vector<DrawItem>& draws, size_t veil,
              Size frame);
    // The fade is over: its pictures go.
    void reset();
    // True while the frame's picture is kept (tests).
    bool holding() const { return !kept_.empty(); }

private:
    bool sameScene(const std::vector<DrawItem>& draws, size_t veil) const;
    void remember(const std::vector<DrawItem>& draws, size_t veil);
    bool keep(Backend& backend, Size frame);
    bool showDarkened(Backend& backend, Renderer& renderer, uint8_t black);

    std::vector<DrawItem> last_; // the last frame's draws but the veil
    bool known_ = false;         // last_ holds a frame of this fade
    std::vector<uint32_t> kept_; // the scene's picture without the veil (empty: none)
    RefPtr<Texture> shown_;      // the darkened picture drawn over the frame
    Size size_;
};

// `to` = `from` with each colour channel times (255 - black) / 255, rounded; opaque. `to` may be
// `from`.
void darkenPixels(const uint32_t* from, uint32_t* to, int count, uint8_t black);
// The frame drawn so far darkened so in place (a black veil of alpha `black`): false where the
// backend does not let the CPU write its frame.
bool darkenFrame(Backend& backend, Renderer& renderer, Size frame, uint8_t black);

} // namespace engine
