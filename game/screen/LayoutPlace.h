// Where the screen's layout sits in the visible design area, and the window's centre in it.
#pragma once

#include <engine/Geometry.h>

class MainGameScreen;

// The root layout's offset: windows of 16:9 and wider put x = 682 of the 16:9 layout at their
// centre; upright frames centre the upright layout both ways (the design keeps its width or its
// height, so one of the two is 0); other frames show their layout as it is.
engine::Vec2 layoutOffsetFor(engine::Size visible);

// The window's centre in the space of the (possibly shifted) root layout: where the popups the
// screen adds at run time are centred.
engine::Vec2 windowCentreInLayout(const MainGameScreen& screen);
