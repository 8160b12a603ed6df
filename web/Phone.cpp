#include "Phone.h"

#include "Page.h"
#include "screen/MainGameScreen.h"

#include <ads/AdsPlugin.h>
#include <engine/Taps.h>

#include <emscripten.h>

namespace {

bool g_levelInPlay = false;

// The level's clock runs: no pause, popup, ready screen, level end or ad in front of it.
bool levelInPlay() {
    const MainGameScreen* s = MainGameScreen::s_Instance;
    return s && s->isRunning() && s->snapshot().clockRunning && !ads::AdsPlugin::get().isShowing();
}

} // namespace

namespace phone {

void beforeStart() { ads::AdsPlugin::get().setTouchScreen(page::touchScreen()); }

void started(engine::Stage& stage) { stage.hideFocusUntilKey(); }

void afterFrame(engine::Stage& stage) {
    const bool now = !stage.endRequested() && levelInPlay();
    if (now == g_levelInPlay) return;
    g_levelInPlay = now;
    page::levelInPlay(now);
}

} // namespace phone

// The back gesture: the game's back key, through the same path a keyboard's Escape takes. A phone
// player who never pressed a key does not get the keyboard's focus frame from it.
extern "C" EMSCRIPTEN_KEEPALIVE void vorrel_back() {
    if (!engine::Stage::exists()) return;
    engine::Stage& stage = engine::Stage::get();
    if (!stage.view() || stage.endRequested()) return;
    const bool frameHidden = stage.pointerInUse();
    engine::strikeKey(stage, engine::KeyCode::Back);
    if (frameHidden) stage.hideFocusUntilKey();
}
