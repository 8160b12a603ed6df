// The seed of the C library's 48-bit generator: the calendar time, unless the command line fixed one.
#pragma once

void setFixedRandomSeed(long seed);
void clearFixedRandomSeed();
// Whole seconds of the calendar time, or the fixed seed.
long launchRandomSeed();
