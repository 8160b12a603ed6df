// The screen object itself: the one live instance, its scene, its teardown and the leave hook.
#include "screen/MainGameScreen.h"

#include "data/DataGlobal.h"
#include "data/GameRandom.h"
#include "screen/KeyboardFocus.h"

#include <engine/Log.h>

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

void MainGameScreen::destroy() {
    removeAllChildren();
    // Detaching runs the leave hook while every field is still intact.
    removeFromParent();
    if (MainGameScreen* screen = s_Instance) {
        screen->cleanup();
        s_Instance = nullptr;
        screen->unref(); // frees the screen: nothing may touch it after this line
    }
}

void MainGameScreen::onEnter() { engine::Layer::onEnter(); }

void MainGameScreen::onExit() {
    DataGlobal* data = DataGlobal::getInstance();
    if (!isLevelComplete()) {
        engine::log("Restert game");
        data->setLevel(0);
    }
    if (gameMode() == Classic)
        data->setBestScore(bestScore());
    else
        data->setBestScoreExtend(bestScore());
    engine::Layer::onExit();
}
