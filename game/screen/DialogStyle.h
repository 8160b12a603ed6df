// How the game's dialogs look: their font and text colour, and the dimming panel laid behind them.
#pragma once

#include <engine/Geometry.h>
#include <engine/Ref.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

namespace dialog {

inline constexpr const char* kFont = "Commons/myFontBlack.ttf";
inline constexpr engine::Color4B kTextColor{139, 27, 19, 255};

// Black at 60 %, three windows wide and high around its anchor, taking the taps on the dimmed area
// so that they do not reach what lies behind the dialog.
engine::RefPtr<engine::Panel> dimmingPanel(engine::Size window);
engine::RefPtr<engine::Label> label(const char* text, float size, engine::Color4B color = kTextColor);

} // namespace dialog
