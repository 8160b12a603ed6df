// The board model's names as the screen's members spell them: the logic keeps its own namespace,
// the screen (which follows the game's published names) uses them unqualified.
#pragma once

#include "board/BoardTypes.h"

using logic::BoardMatrix;
using logic::BoardPos;
using logic::cellAt;
using logic::kBoardCols;
using logic::kBoardRows;
using logic::kFirstCol;
using logic::kFirstRow;
using logic::kLastCol;
using logic::kLastRow;
using logic::kNoTuvo;
using logic::kTileCount;
using logic::Path;
using logic::toTuvoType;
using logic::TypeOfTuvo;
