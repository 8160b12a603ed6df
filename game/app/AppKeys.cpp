// F11 switches full screen on its release; while an ad is up, the ad has the keys first.
#include "app/AppKeys.h"

#include <ads/AdsPlugin.h>
#include <engine/Stage.h>

bool appKeyHook(engine::KeyCode key, engine::KeyPhase phase) {
    if (key == engine::KeyCode::F11) {
        if (phase == engine::KeyPhase::Released) engine::Stage::get().backend().toggleFullscreen();
        return true;
    }
    // As on a phone, the back key (and here Enter and Space) first closes an ad that covers the game.
    return ads::AdsPlugin::get().takeKey(key, phase);
}
