// The two ways to play.
#pragma once

enum GameMode : int { Classic = 0, Extend = 1 };

// Text for analytics parameters: any non-zero mode counts as Extend.
inline const char* gameModeName(int mode) { return mode != 0 ? "Extend" : "Classic"; }
