// The drawn connection: one stretched "conect.png" segment per leg, gone again after 0.1 s.
#include "screen/BoardView.h"
#include "screen/MainGameScreen.h"

#include <engine/Action.h>
#include <engine/Sprite.h>

#include <cmath>
#include <limits>

namespace {

constexpr int kLineZOrder = 1000; // above every tile (18..233)
constexpr float kLineSeconds = 0.1f;
constexpr float kDegreesPerRadian = 57.29578f;

void addSegment(MainGameScreen& screen, BoardPos p, BoardPos q) {
    engine::Node* layer = screen.getRootNode() ? screen.getRootNode()->child("TuvosLayer") : nullptr;
    engine::RefPtr<engine::NineSliceSprite> segment = engine::NineSliceSprite::createFromFile("conect.png");
    if (!layer || !segment) return;

    const engine::Vec2 from = screen.convertPosInBoardToWord(p);
    const engine::Vec2 to = screen.convertPosInBoardToWord(q);
    const float length = from.distance(to);
    const engine::Vec2 u = from - to;
    float angle = std::atan2(u.x, u.y);
    if (std::fabs(angle) <= std::numeric_limits<float>::epsilon()) angle = 0;

    const float height = segment->contentSize().height;
    if (height > 0) segment->setScaleY(length / height);
    segment->setScaleX(
        BoardView::of(screen.getRootNode()).tileScale()); // as thick beside the tiles on any pitch
    segment->setPosition(from.midpoint(to));
    segment->setRotation(angle * kDegreesPerRadian);
    layer->addChild(segment, kLineZOrder);

    // Runs on the screen, so pausing or tearing down the screen holds or takes the segment with it.
    // The closure keeps its segment alive, so a segment detached meanwhile is never touched freed.
    engine::RefPtr<engine::Node> seg = segment;
    screen.runAction(
        engine::sequence({engine::delay(kLineSeconds), engine::call([seg] { seg->removeFromParent(); })}));
}

} // namespace

void MainGameScreen::createLineConect(BoardPos& p1, BoardPos& p2, LineDrawing draw) {
    if (draw == LineDrawing::Skip) return;
    addSegment(*this, p1, p2);
}

void MainGameScreen::createLineConect(BoardPos& p1, BoardPos& p2, BoardPos& p3, LineDrawing draw) {
    if (draw == LineDrawing::Skip) return;
    addSegment(*this, p1, p2);
    addSegment(*this, p2, p3);
}

void MainGameScreen::createLineConect(BoardPos& p1, BoardPos& p2, BoardPos& p3, BoardPos& p4,
                                      LineDrawing draw) {
    if (draw == LineDrawing::Skip) return;
    addSegment(*this, p1, p2);
    addSegment(*this, p2, p3);
    addSegment(*this, p3, p4);
}
