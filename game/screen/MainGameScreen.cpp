// The screen object itself: the one live instance, its scene, its teardown and the leave hook.
#include "screen/MainGameScreen.h"

#include "data/DataGlobal.h"
#include "data/GameRandom.h"
#include "screen/KeyboardFocus.h"

#include <engine/Log.h>
#include <engine/Stage.h>

#include <utility>

MainGameScreen* MainGameScreen::s_Instance = nullptr;

MainGameScreen::MainGameScreen() : session_(gameRandom()) {}

// The tiles go first: the list holds the last references on tiles already detached from the layer.
MainGameScreen::~MainGameScreen() { listTuvo.clear(); }

MainGameScreen* MainGameScreen::getInstance() {
    if (!s_Instance) {
        // s_Instance keeps the creation reference; destroy() drops it.
        s_Instance = new MainGameScreen();
        s_Instance->init();
    }
    return s_Instance;
}

engine::RefPtr<engine::Scene> MainGameScreen::scene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(engine::RefPtr<engine::Node>(getInstance()));
    return scene;
}

// The screen leaves at once (its leave hook runs, it sees no more input, frames or timers, and the
// next getInstance() builds a fresh one); the object itself is freed once the running handlers are
// done, so a handler that called this can finish on it.
void MainGameScreen::destroy() {
    // Detaching runs the leave hook while every field is still intact.
    removeFromParent();
    if (MainGameScreen* screen = s_Instance) {
        screen->cleanup();
        s_Instance = nullptr;
        // The creation reference goes to the stage.
        engine::RefPtr<engine::Node> kept(screen);
        screen->unref();
        engine::Stage::get().releaseAfterHandlers(std::move(kept));
    }
}

void MainGameScreen::onEnter() { engine::Layer::onEnter(); }

void MainGameScreen::onExit() {
    DataGlobal* data = DataGlobal::getInstance();
    if (!isLevelComplete()) {
        engine::log("Restert game");
        data->setLevel(0);
    }
    data->setBestScoreOf(gameMode(), bestScore());
    engine::Layer::onExit();
}
