// Puts the game's process-wide objects back to their start-up state, so that a test program passes
// run whole and shuffled, each test starting as if in a process of its own. Fixtures call it first.
#pragma once

#include "app/RandomSeed.h"
#include "data/DataGlobal.h"
#include "screen/MainGameScreen.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"

#include <ads/AdsPlugin.h>
#include <banner/BannerAd.h>
#include <engine/Stage.h>
#include <host/AnalyticsSink.h>
#include <host/Host.h>

inline void resetGameSingletons() {
    if (engine::Stage::exists()) engine::Stage::get().shutdown();
    // A screen whose stage shut down keeps its creation reference; the next scene would reuse it.
    if (MainGameScreen* screen = MainGameScreen::s_Instance) screen->destroy();
    DataGlobal::resetInstance();
    SoundManager::resetInstance();
    AnalyticsManager::resetNames();
    ads::AdsPlugin& plugin = ads::AdsPlugin::get();
    plugin.reset();
    plugin.setListener(nullptr);
    plugin.setEnabled(true);
    plugin.init(ads::AdsConfig{});
    host::AnalyticsSink::get().reset();
    host::install(nullptr);
    banner::reset();
    clearFixedRandomSeed();
}
