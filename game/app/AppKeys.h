// The keys the game answers before its screen does: F11 (full screen) and an ad covering the game.
#pragma once

#include <engine/Input.h>

// The stage's key hook; true when the key goes no further.
bool appKeyHook(engine::KeyCode key, engine::KeyPhase phase);
