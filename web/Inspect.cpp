// What the browser tests read of the running game: where its buttons, board and tiles are (in
// frame pixels), which screen is up, the sound state and the stored best scores. The page's
// script calls it; nothing in the game depends on it.
#include "data/DataGlobal.h"
#include "screen/BoardView.h"
#include "screen/MainGameScreen.h"
#include "screen/ScreenSnapshot.h"
#include "services/SoundManager.h"

#include <ads/AdsPlugin.h>
#include <engine/Log.h>
#include <engine/Stage.h>
#include <engine/Text.h>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

bool shown(const engine::Node* n) { return ScreenSnapshot::shown(n); }
const char* flag(bool on) { return on ? "true" : "false"; }

engine::Vec2 toFrame(engine::Vec2 world) { return engine::Stage::get().view()->designToFrame(world); }

std::string centre(const engine::Node* n) {
    if (!shown(n)) return "null";
    const engine::Size size = n->contentSize();
    const engine::Vec2 p = toFrame(n->toWorldSpace({size.width / 2, size.height / 2}));
    return engine::format("[%.1f,%.1f]", p.x, p.y);
}

// A box in frame pixels, [left, top, right, bottom]; null when nothing is in it.
class FrameBox {
public:
    void add(const engine::Node& n) {
        const engine::Size size = n.contentSize();
        for (const engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{size.width, size.height}}) {
            const engine::Vec2 p = toFrame(n.toWorldSpace(corner));
            x0_ = std::min(x0_, p.x);
            x1_ = std::max(x1_, p.x);
            y0_ = std::min(y0_, p.y);
            y1_ = std::max(y1_, p.y);
        }
        empty_ = false;
    }
    std::string json() const {
        return empty_ ? "null" : engine::format("[%.1f,%.1f,%.1f,%.1f]", x0_, y0_, x1_, y1_);
    }

private:
    float x0_ = std::numeric_limits<float>::max(), y0_ = x0_, x1_ = -x0_, y1_ = -x0_;
    bool empty_ = true;
};

std::string tileBox(const ScreenSnapshot& s) {
    FrameBox box;
    for (const engine::RefPtr<Tuvo>& tile : s.tiles)
        box.add(*tile);
    return box.json();
}

std::string nodeBox(const engine::Node* n) {
    FrameBox box;
    if (shown(n)) box.add(*n);
    return box.json();
}

std::string screenState(engine::Stage& stage, const ScreenSnapshot& s) {
    const engine::Node* root = s.root;
    const bool playing =
        s.boardTouchEnabled && !s.readyShown && !shown(s.readyLayer) && !s.gameOver && !s.levelComplete;
    return engine::format(
        ",\"screen\":true,\"firstTime\":%s,\"classic\":%s,\"ready\":%s,\"resume\":%s,\"playing\":%s,"
        "\"paused\":%s,"
        "\"level\":%d,\"score\":%d,\"tiles\":%d,\"tileBox\":%s,\"tray\":%s,\"rate\":%s,\"soundOn\":%s,"
        "\"soundOff\":%s,\"sound\":%s,\"music\":%s",
        flag(shown(s.firstTimePopup)), centre(s.classicFirstButton).c_str(), flag(shown(s.readyLayer)),
        centre(s.readyResumeButton).c_str(), flag(playing), flag(shown(s.pauseLayer)), s.level + 1, s.score,
        static_cast<int>(s.tiles.size()), tileBox(s).c_str(), nodeBox(root->find("Tray")).c_str(),
        centre(root->find("Rate")).c_str(), centre(root->find("SoundOn")).c_str(),
        centre(root->find("SoundOff")).c_str(), flag(stage.settings().getBool(SoundManager::kSoundKey, true)),
        flag(stage.audio().isMusicPlaying()));
}

// What a phone player sees of the keyboard's focus frame and of the ad's words.
std::string phoneState(const ScreenSnapshot* s, engine::Node* ad) {
    const auto* title = ad ? dynamic_cast<const engine::Label*>(ad->child("Title")) : nullptr;
    std::string words = title ? title->string() : std::string();
    for (char& c : words)
        if (c == '"' || c == '\\') c = ' ';
    const std::string pause = s ? centre(s->root->find("Pause")) : std::string("null");
    return engine::format(",\"focusFrame\":%s,\"adTitle\":\"%s\",\"pause\":%s", flag(s && s->focusFrameShown),
                          words.c_str(), pause.c_str());
}

// For the upright and turn checks: how the board lies, a tile's width and the smallest side of any
// button shown (frame pixels), everything shown in one box, and the game state a turn must keep.
void addButtons(const engine::Node* n, FrameBox& all, float& smallest) {
    if (!n->isVisible()) return;
    if (dynamic_cast<const engine::Button*>(n) && n->isShownInTree()) {
        const engine::Size size = n->contentSize();
        const engine::Vec2 a = toFrame(n->toWorldSpace({0, 0})),
                           b = toFrame(n->toWorldSpace({size.width, size.height}));
        smallest = std::min({smallest, std::abs(b.x - a.x), std::abs(b.y - a.y)});
        all.add(*n);
    }
    for (const engine::RefPtr<engine::Node>& child : n->children())
        addButtons(child.get(), all, smallest);
}

std::string layoutState(const ScreenSnapshot& s) {
    FrameBox all;
    float smallest = std::numeric_limits<float>::max();
    addButtons(s.root, all, smallest);
    for (const engine::RefPtr<Tuvo>& tile : s.tiles)
        all.add(*tile);
    if (const engine::Node* tray = s.root->find("Tray")) all.add(*tray);
    float tile = 0;
    if (!s.tiles.empty()) {
        const Tuvo& t = *s.tiles.front();
        tile = std::abs(toFrame(t.toWorldSpace({t.contentSize().width, 0})).x -
                        toFrame(t.toWorldSpace({0, 0})).x);
    }
    const std::string selected =
        s.selected ? engine::format("[%d,%d]", s.selected->col(), s.selected->row()) : std::string("null");
    const BoardPos cursor = s.cursor;
    return engine::format(",\"upright\":%s,\"tileWidth\":%.2f,\"smallestButton\":%.2f,\"shownBox\":%s,"
                          "\"timeLeft\":%.4f,\"moves\":%d,\"selected\":%s,\"cursor\":[%d,%d]",
                          flag(BoardView::of(s.root).upright()), tile,
                          smallest == std::numeric_limits<float>::max() ? 0.f : smallest, all.json().c_str(),
                          s.timeLeft, s.reshufflesLeft, selected.c_str(), cursor.col(), cursor.row());
}

// The words of the notice banner on screen (engine/Notice), as a JSON string; null when none is up.
std::string noticeText(engine::Stage& stage) {
    engine::Node* overlay = stage.overlay();
    auto* label = overlay && overlay->name() == "Notice" ? dynamic_cast<engine::Label*>(overlay->find("Text"))
                                                         : nullptr;
    return label ? nlohmann::json(label->string()).dump() : "null";
}

std::string g_text; // the last answer, valid until the next call

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* vorrel_inspect() {
    engine::Stage& stage = engine::Stage::get();
    if (!engine::Stage::exists() || !stage.view()) return "{\"running\":false}";
    const engine::Size frame = stage.backend().framePixels();
    DataGlobal* data = DataGlobal::getInstance();
    ads::AdsPlugin& adsPlugin = ads::AdsPlugin::get();
    engine::Node* ad = adsPlugin.isShowing() ? adsPlugin.placeholder() : nullptr;
    // A click on the ad away from its "Visit" box closes it.
    const std::string adCorner = shown(ad)
                                     ? engine::format("[%.1f,%.1f]", toFrame(ad->toWorldSpace({20, 20})).x,
                                                      toFrame(ad->toWorldSpace({20, 20})).y)
                                     : std::string("null");
    g_text = engine::format("{\"running\":true,\"frame\":[%g,%g],\"frames\":%llu,\"best\":[%d,%d],"
                            "\"transition\":%s,\"ad\":%s,\"notice\":%s,\"still\":%s",
                            frame.width, frame.height, static_cast<unsigned long long>(stage.frameCount()),
                            data->getBestScore(), data->getBestScoreExtend(), flag(stage.inTransition()),
                            adCorner.c_str(), noticeText(stage).c_str(), flag(stage.isStill()));
    MainGameScreen* screen = MainGameScreen::s_Instance;
    std::optional<ScreenSnapshot> seen;
    if (screen && screen->isRunning()) seen = screen->snapshot();
    g_text += seen ? screenState(stage, *seen) + layoutState(*seen) : std::string(",\"screen\":false");
    g_text += phoneState(seen ? &*seen : nullptr, ad);
    g_text += "}";
    return g_text.c_str();
}
