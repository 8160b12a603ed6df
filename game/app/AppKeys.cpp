// F11 switches full screen on its release; while an ad is up, the ad has the keys first.
#include "app/AppKeys.h"

#include "app/AppShell.h"

#include <ads/AdsPlugin.h>
#include <engine/Stage.h>

bool appKeyHook(engine::KeyCode key, engine::KeyPhase phase) {
    if (key == engine::KeyCode::F11) {
        if (phase != engine::KeyPhase::Released) return true;
        engine::Stage& stage = engine::Stage::get();
        // Before the first frame nothing has been shown in the window's layout yet: full screen then
        // takes the display's shape. Later the layout stays and is letterboxed.
        const bool beforeFirstFrame = stage.frameCount() == 0;
        stage.backend().toggleFullscreen();
        if (beforeFirstFrame && stage.backend().isFullscreen()) AppShell::adoptDisplayFrame();
        return true;
    }
    // As on a phone, the back key (and here Enter and Space) first closes an ad that covers the game.
    return ads::AdsPlugin::get().takeKey(key, phase);
}
