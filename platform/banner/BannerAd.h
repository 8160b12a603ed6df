// The banner ad package stand-in: shows the banner at a position argument (0 = the bottom edge
// on the desktop), remembers where and says so in the log.
#pragma once

#include <vector>

namespace banner {

void show(int position);
void hide();
bool isShown();
// The position of the last show; -1 before any.
int position();
// Every position shown, in order.
const std::vector<int>& shownPositions();
// Hidden, never shown (tests).
void reset();

} // namespace banner
