// Keeps the optional fixed seed for the launch sequence.
#include "app/RandomSeed.h"

#include <ctime>
#include <optional>

namespace {
std::optional<long> g_fixedSeed;
}

void setFixedRandomSeed(long seed) { g_fixedSeed = seed; }
void clearFixedRandomSeed() { g_fixedSeed.reset(); }

long launchRandomSeed() {
    if (g_fixedSeed) return *g_fixedSeed;
    return static_cast<long>(std::time(nullptr));
}
