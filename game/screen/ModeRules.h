// The values a screen takes from its game mode: the clock, the reshuffle allowance, the number of
// levels and how many tile kinds a board of a level is dealt from.
#pragma once

#include "data/GameMode.h"

struct ModeRules {
    float timeTotal;
    int reshuffles; // stored when a game starts at its first level
    int levelCount;
};

inline ModeRules rulesOf(GameMode mode) {
    if (mode == Classic) return {600.0f, 10, 7};
    return {630.0f, 18, 13};
}

// Classic adds kinds level by level (26 on the first, 38 on the last); Extend deals 38 throughout.
inline int boardKindCount(GameMode mode, int level) { return mode == Classic ? (level + 13) * 2 : 38; }
