// What the browser tests read of the running game: where its buttons and tiles are (in frame
// pixels), which screen is up, and the stored best scores. Called from the page's script.
#include "data/DataGlobal.h"
#include "screen/MainGameScreen.h"

#include <engine/Log.h>
#include <engine/Stage.h>

#include <emscripten.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

bool shown(const engine::Node* n) { return n && n->isShownInTree(); }

engine::Vec2 toFrame(engine::Vec2 world) { return engine::Stage::get().view()->designToFrame(world); }

std::string point(engine::Node* n) {
    if (!shown(n)) return "null";
    const engine::Size size = n->contentSize();
    const engine::Vec2 p = toFrame(n->toWorldSpace({size.width / 2, size.height / 2}));
    return engine::format("[%.1f,%.1f]", p.x, p.y);
}

// The box around every tile on the board, in frame pixels.
std::string tileBox(MainGameScreen& s) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const engine::RefPtr<Tuvo>& tile : s.listTuvo) {
        const engine::Size size = tile->contentSize();
        for (const engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{size.width, size.height}}) {
            const engine::Vec2 p = toFrame(tile->toWorldSpace(corner));
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    if (s.listTuvo.empty()) return "null";
    return engine::format("[%.1f,%.1f,%.1f,%.1f]", x0, y0, x1, y1);
}

std::string g_text; // the last answer, valid until the next call

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* vorrel_inspect() {
    engine::Stage& stage = engine::Stage::get();
    if (!engine::Stage::exists() || !stage.view()) return "{\"running\":false}";
    const engine::Size frame = stage.backend().framePixels();
    DataGlobal* data = DataGlobal::getInstance();
    g_text = engine::format("{\"running\":true,\"frame\":[%g,%g],\"frames\":%llu,\"best\":[%d,%d]",
                            frame.width, frame.height, static_cast<unsigned long long>(stage.frameCount()),
                            data->getBestScore(), data->getBestScoreExtend());
    MainGameScreen* s = MainGameScreen::s_Instance;
    if (s && s->isRunning()) {
        const bool playing = s->touchListener && s->touchListener->isEnabled() && !s->isShowReady &&
                             !shown(s->readyLayer) && !s->isGameOver && !s->isLevelComplete;
        g_text +=
            engine::format(",\"screen\":true,\"firstTime\":%s,\"classic\":%s,\"ready\":%s,\"resume\":%s,"
                           "\"playing\":%s,\"level\":%d,\"score\":%d,\"tiles\":%d,\"tileBox\":%s",
                           shown(s->firstTimePopup) ? "true" : "false", point(s->classicFirstButton).c_str(),
                           shown(s->readyLayer) ? "true" : "false", point(s->readyResumeButton).c_str(),
                           playing ? "true" : "false", s->level + 1, s->curScore,
                           static_cast<int>(s->listTuvo.size()), tileBox(*s).c_str());
    } else {
        g_text += ",\"screen\":false";
    }
    g_text += "}";
    return g_text.c_str();
}
