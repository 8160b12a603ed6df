// A notice the player must see once (stored data that will not be saved): a banner across the top
// of the window, above every scene, that goes away by itself.
#pragma once

#include <string>

namespace engine {

inline constexpr float kNoticeSeconds = 10;

// Shows `text` (lines split at '\n') in `font` as the stage's overlay for `seconds`. Touches go
// through to the game below.
void showNotice(const std::string& text, const std::string& font, float seconds = kNoticeSeconds);

} // namespace engine
