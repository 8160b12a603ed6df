// The seed of the game's generator (data/GameRandom.h): the calendar time, unless the command line fixed one.
#pragma once

void setFixedRandomSeed(long seed);
void clearFixedRandomSeed();
// Whole seconds of the calendar time, or the fixed seed.
long launchRandomSeed();
