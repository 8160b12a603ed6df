// What each mode plays: time, reshuffles, levels, and how many tile kinds a level deals.
#pragma once

#include "GameMode.h"

#include <initializer_list>

struct ModeRules {
    float timeTotal;
    int reshuffles;
    int levelCount;
};

constexpr ModeRules rulesOf(GameMode mode) {
    if (mode == Classic) return {600.0f, 10, 7};
    return {630.0f, 18, 13};
}

// Classic deals two more kinds on every level; Extend always deals 38.
constexpr int kindCountFor(GameMode mode, int level) { return mode == Classic ? (level + 13) * 2 : 38; }

// The most kinds any level of either mode deals: the tile sheet must hold a face for each.
constexpr int maxKindCount() {
    int most = 0;
    for (GameMode mode : {Classic, Extend})
        for (int level = 0; level < rulesOf(mode).levelCount; ++level)
            most = kindCountFor(mode, level) > most ? kindCountFor(mode, level) : most;
    return most;
}
