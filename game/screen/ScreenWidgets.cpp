// Small helpers the flow shares: layout look-ups, button binding and the handler convention.
#include "screen/MainGameScreen.h"

#include "services/SoundManager.h"

#include <engine/Log.h>

// Ties the screen to its layout: finds nodes by path, wires buttons to member handlers and shows
// overlays with their background. A bound handler receives the touch phases and asks buttonActs,
// which clicks on the press and lets the handler act on the release.
engine::Node* MainGameScreen::layoutNode(const std::string& path) const {
    return engine::requireNode(rootNode, path, kMainLayout);
}

engine::Button* MainGameScreen::bindButton(engine::Node* root, const std::string& path, Handler handler,
                                           PressedZoom zoom, const char* layoutFile) {
    engine::Button* button = engine::require<engine::Button>(root, path, layoutFile);
    // The lambda holds this, so the screen must outlive the button's use of it.
    button->setHandler(
        [this, handler](engine::Node* sender, engine::TouchPhase phase) { (this->*handler)(sender, phase); });
    if (zoom == PressedZoom::On) button->setPressedZoom(true);
    return button;
}

bool MainGameScreen::buttonActs(engine::TouchPhase phase) {
    if (phase == engine::TouchPhase::Began) SoundManager::shareInstance()->playSoundEffect("click1.wav");
    return phase == engine::TouchPhase::Ended;
}

void MainGameScreen::setOverlayShown(engine::Node* overlay, bool shown) {
    overlay->setVisible(shown);
    // Two backgrounds alternate by level: level 4 uses BG0, level 5 uses BG1.
    engine::requireNode(overlay, engine::format("BG%i", level() % 2), kMainLayout)->setVisible(shown);
}
