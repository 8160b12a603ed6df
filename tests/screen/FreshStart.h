// What a new process starts with, so that one test program can start the game many times: the
// screen of an earlier start gone, the values handed between screens back to their first state.
#pragma once

#include "data/DataGlobal.h"
#include "screen/MainGameScreen.h"

namespace screentest {

inline void resetForFreshStart() {
    if (MainGameScreen::s_Instance) MainGameScreen::s_Instance->destroy();
    DataGlobal* data = DataGlobal::getInstance();
    data->setIsFistTime(true);
    data->setCurScore(0);
    data->setMoveReset(0);
    data->setCountNew(0);
    data->setModeGame(Classic);
}

} // namespace screentest
