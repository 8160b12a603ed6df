// Launch sequence: view, design resolution by aspect ratio, search paths, seed, ads, frame rate, splash.
#include "app/AppShell.h"

#include "app/AppKeys.h"
#include "app/DesignResolution.h"
#include "app/RandomSeed.h"
#include "app/ScreenSflash.h"
#include "data/GameRandom.h"
#include "screen/MainGameScreen.h"
#include "services/AdsDelegate.h"

#include <ads/AdsPlugin.h>

#include <engine/Log.h>
#include <engine/PixelBudget.h>
#include <engine/Stage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

AppShell::~AppShell() = default;

engine::ContextAttributes AppShell::contextAttributes() const {
    engine::ContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    return attributes;
}

namespace {

// Launch steps 2 to 4: the frame size logged, the band's design resolution, the search paths.
void chooseLayoutForFrame(engine::Stage& stage) {
    engine::View& view = *stage.view();
    const engine::Size frame = view.frameSize();
    engine::log("Size Device: w: %f, h: %f", frame.width, frame.height);

    const DesignResolution resolution = designResolutionForFrame(frame);
    view.setDesignResolution(resolution.width, resolution.height, resolution.policy);
    engine::log("layout: %s, design %.0f x %.0f", resolution.folder, resolution.width, resolution.height);

    engine::Files& files = stage.files();
    files.clearSearchPaths();
    for (const char* folder : {resolution.folder, "CSD", "Plists", "Commons", "Tuvo", "Sounds"}) {
        files.addSearchPath(folder);
    }
}

} // namespace

bool AppShell::turnFrame(engine::Size frame) {
    engine::Stage& stage = engine::Stage::get();
    if (!stage.view() || frame.width < 1 || frame.height < 1) return false;
    if (!stage.backend().setFrameSize(frame)) return false;
    stage.view()->setFrameSize(stage.backend().framePixels()); // within the backend's pixel budget
    chooseLayoutForFrame(stage);
    if (engine::Scene* scene = stage.runningScene())
        for (const engine::RefPtr<engine::Node>& child : scene->children())
            if (auto* splash = dynamic_cast<ScreenSflash*>(child.get())) splash->relayout();
    if (MainGameScreen::s_Instance) MainGameScreen::s_Instance->relayout();
    ads::AdsPlugin::get().fitToScreen(stage.visibleSize());
    return true;
}

namespace {

// The frame is the window's drawable (adoptDrawable): a window moved back to a display of one
// pixel a unit draws at its pixels again.
bool s_frameFromDrawable = false;

// A high-DPI window's drawable has more pixels than the window has screen units: frames of the
// frame's shape are drawn at the drawable's size, not drawn smaller and scaled up once more. A
// window resized by hand keeps its frame, letterboxed, as does one in full screen.
void adoptDrawable(engine::Stage& stage, engine::Size output) {
    const std::optional<engine::WindowPlace> window = stage.backend().windowPlace();
    const engine::Size frame = stage.view()->frameSize();
    if (!window || window->fullscreen || output == frame) return;
    const bool dense = output.width > window->size.width + 0.5f;
    if (!dense && !s_frameFromDrawable) return;
    // The same shape, to a pixel: the layout and what the player sees stay as they are.
    if (std::fabs(output.width * frame.height - output.height * frame.width) >
        std::max(output.width, output.height))
        return;
    const engine::Size drawn = engine::fitPixelBudget(output);
    if (!stage.backend().setFrameSize(drawn)) return;
    stage.view()->setFrameSize(stage.backend().framePixels());
    s_frameFromDrawable = dense;
    engine::log("frame drawn at the drawable's %g x %g", drawn.width, drawn.height);
}

} // namespace

bool AppShell::followOutput(engine::Size output) {
    engine::Stage* stage = engine::Stage::exists() ? &engine::Stage::get() : nullptr;
    const engine::View* view = stage ? stage->view() : nullptr;
    if (!view) return false;
    // Within one orientation the layout stays, letterboxed in the window.
    if (isUprightFrame(output) == isUprightFrame(view->frameSize())) {
        adoptDrawable(*stage, output);
        return false;
    }
    engine::log("frame turned: %g x %g", output.width, output.height);
    return turnFrame(output);
}

void AppShell::outputResized(engine::Size output) { followOutput(output); }

void AppShell::adoptDisplayFrame() {
    engine::Stage& stage = engine::Stage::get();
    const engine::Size shown = stage.backend().displaySize();
    if (!stage.view() || shown.width <= 0 || shown.height <= 0) return;
    // A display of more pixels than the budget shows a smaller frame of its shape, scaled up.
    const engine::Size display = engine::fitPixelBudget(shown);
    if (display == stage.view()->frameSize()) return;
    stage.backend().setFrameSize(display);
    stage.view()->setFrameSize(display);
    chooseLayoutForFrame(stage);
    stage.replaceScene(ScreenSflash::scene());
}

bool AppShell::launch() {
    engine::Stage& stage = engine::Stage::get();
    if (!stage.view()) stage.setView(engine::View::create(kWindowTitle, stage.backend().framePixels()));
    s_frameFromDrawable = false;
    adoptDrawable(stage, stage.backend().outputPixels());
    chooseLayoutForFrame(stage);
    stage.followOutputScale(); // the check loads each picture from the set it is drawn from
    if (checkResources_) {
        resourceReport_ = checkGameResources();
        if (!resourceReport_.ok()) return false;
    }

    gameRandom().reseed(launchRandomSeed());

    ads::AdsPlugin& adsPlugin = ads::AdsPlugin::get();
    adsPlugin.init();
    static AdsDelegate* const adsListener = new AdsDelegate(); // the one listener, kept for the process
    adsPlugin.setListener(adsListener);
    adsPlugin.cache("interstitial");

    stage.setFrameStatsShown(false);
    stage.backend().keepScreenOn(true);
    stage.setAnimationInterval(kFrameInterval);

    stage.setKeyHook(appKeyHook);
    stage.runWithScene(ScreenSflash::scene());
    return true;
}

// Only the frame animation stops: music, timers and scenes stay as they are.
void AppShell::enterBackground() { engine::Stage::get().stopAnimation(); }

void AppShell::enterForeground() { engine::Stage::get().startAnimation(); }
