// The menu row along the top of the playing screen, left to right: the buttons switched and pushed
// back as a group, the row the keyboard goes along, and buttons every main layout must have.
#pragma once

inline constexpr const char* kMenuButtons[] = {"New", "Pause", "Top", "Rate", "SoundOn", "SoundOff", "Exit"};
