// Laying the screen out anew for a frame of the other shape (a phone turned, a window resized across
// upright and wide), with the game exactly as it was: the same tiles and selection, clock, score and
// reshuffles, the popup or overlay that was up and the keyboard focus. The new layout is built by
// the set-up's own steps; what the game had changed on the old one is carried over by node name.
#include "screen/MainGameScreen.h"

#include "screen/KeyboardFocus.h"
#include "screen/LayoutPlace.h"
#include "screen/TilePlacement.h"

#include <engine/Stage.h>
#include <engine/Text.h>
#include <engine/Widgets.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kCompletionPopups[] = {"PopUpWinClassic", "PopUpWinExtend"};

// What the flow changes on a layout's node: shown or not, drawing order, a button's state, a text,
// a bar's fill. Positions are the new layout's own.
void carryState(const engine::Node& from, engine::Node& to) {
    to.setVisible(from.isVisible());
    to.setLocalZOrder(from.localZOrder());
    if (const auto* b = dynamic_cast<const engine::Button*>(&from))
        if (auto* twin = dynamic_cast<engine::Button*>(&to)) twin->setEnabled(b->isEnabled());
    if (const auto* t = dynamic_cast<const engine::Label*>(&from))
        if (auto* twin = dynamic_cast<engine::Label*>(&to)) twin->setString(t->string());
    if (const auto* t = dynamic_cast<const engine::BitmapText*>(&from))
        if (auto* twin = dynamic_cast<engine::BitmapText*>(&to)) twin->setString(t->string());
    if (const auto* p = dynamic_cast<const engine::ProgressBar*>(&from))
        if (auto* twin = dynamic_cast<engine::ProgressBar*>(&to)) twin->setPercent(p->percent());
    for (const engine::RefPtr<engine::Node>& child : from.children()) {
        if (child->name().empty()) continue;
        if (engine::Node* twin = to.child(child->name())) carryState(*child, *twin);
    }
}

// The node's path of names under `root`; empty when it is not under it or has an unnamed step.
std::string pathUnder(const engine::Node* root, const engine::Node* node) {
    std::string path;
    for (const engine::Node* n = node; n; n = n->parent()) {
        if (n == root) return path;
        if (n->name().empty()) return {};
        path = path.empty() ? n->name() : n->name() + "/" + path;
    }
    return {};
}

} // namespace

void MainGameScreen::relayout() {
    engine::Stage& stage = engine::Stage::get();
    if (stage.touchActive()) stage.onTouch(engine::TouchPhase::Cancelled, {-1, -1});
    engine::RefPtr<engine::Node> old(rootNode); // alive until everything is carried over
    const engine::Vec2 oldCentre{winSize.width / 2, winSize.height / 2};
    const bool firstTimeAway = firstTimePopup->position() != windowCentreInLayout(*this);
    std::vector<std::string> completions;
    for (const char* name : kCompletionPopups)
        if (old->find(std::string("PopupsLayer/") + name)) completions.push_back(name);

    // The tiles move over as they are (selection frame and all); a connection line still shown
    // belongs to the old picture and goes with it.
    for (const engine::RefPtr<Tuvo>& tile : listTuvo)
        tile->removeFromParent(engine::Cleanup::KeepActions);
    old->removeFromParent(engine::Cleanup::KeepActions);

    fitToWindow();
    buildLayout();
    bindButton(readyLayer, "Resume", &MainGameScreen::touchReady, PressedZoom::On);
    if (!completions.empty()) showCompleteMode(gameMode());
    carryState(*old, *rootNode);
    if (firstTimeAway) firstTimePopup->setPosition(old->find("NewGamePopupFirstTime")->position());

    engine::Node* layer = rootNode->child("TuvosLayer");
    for (const engine::RefPtr<Tuvo>& tile : listTuvo) {
        placeTuvo(*this, *tile, tile->getPosInBoard());
        layer->addChild(tile, tile->getZ());
    }

    // The rate-or-quit dialog lies on the screen itself, placed from the window's centre; its
    // dimming panel is three windows wide and high.
    const engine::Vec2 shift = engine::Vec2{winSize.width / 2, winSize.height / 2} - oldCentre;
    for (const engine::RefPtr<engine::Node>& child : children()) {
        if (child.get() == rootNode || child->name() == "KeyboardFocus") continue;
        if (dynamic_cast<engine::Panel*>(child.get())) {
            child->setContentSize({winSize.width * 3, winSize.height * 3});
            child->setPosition(-winSize.width / 2, -winSize.height / 2);
        } else {
            child->setPosition(child->position() + shift);
        }
    }

    keyboardFocus_->relink([&](engine::Node* node) -> engine::Node* {
        if (!node) return nullptr;
        if (node == old.get()) return rootNode;
        const std::string path = pathUnder(old.get(), node);
        if (!path.empty()) return rootNode->find(path);
        return pathUnder(this, node).empty() && node != this ? nullptr : node; // the screen's own
    });
}
