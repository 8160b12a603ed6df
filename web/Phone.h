// The game's side of a phone's life cycle (the page's side is phone.js): the words of a touch
// screen, the focus frame after a key only, the level in play for the screen's wake lock, and the
// back gesture and leaving the page as the game's own back key and quit.
#pragma once

#include <engine/Stage.h>

namespace phone {

// Before the stage starts: the ad placeholder's words for the device.
void beforeStart();
// Once the stage runs.
void started(engine::Stage& stage);
// After every frame: tells the page when a level starts or stops being played.
void afterFrame(engine::Stage& stage);

} // namespace phone
