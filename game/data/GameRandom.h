// The generator every board of this run is dealt and reshuffled from. The launch seeds it once
// (the calendar time or --seed); the stream runs on from screen to screen, so a fixed seed
// repeats a whole run, level after level.
#pragma once

#include "board/Rand48.h"

logic::Rand48& gameRandom();
