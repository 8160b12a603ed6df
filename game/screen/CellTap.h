// Where a board cell is on screen, and a tap on it: the built-in player and the tests tap tiles so.
#pragma once

#include "screen/MainGameScreen.h"

#include <engine/Stage.h>

// The cell's centre in design coordinates: its place in "TuvosLayer" through the root layout.
engine::Vec2 cellOnScreen(MainGameScreen& screen, BoardPos cell);
void tapCell(engine::Stage& stage, MainGameScreen& screen, BoardPos cell);
