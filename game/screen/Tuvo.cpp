// The tile sprite: block image, hidden selection frame and the face of its kind, all from one sheet.
#include "Tuvo.h"

#include <engine/Stage.h>

#include <string>

namespace {

// Null when the sheet lacks the frame.
engine::RefPtr<engine::Sprite> frameSprite(const std::string& name) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createFromFrame(name);
    return sprite && sprite->hasImage() ? sprite : nullptr;
}

} // namespace

std::string Tuvo::faceFrameName(TypeOfTuvo kind) {
    return "Tuvos/saganhimtuvo" + std::to_string(static_cast<int>(kind)) + ".png";
}

Tuvo::Tuvo() {
    // Every tile asks; the cache reads the sheet only the first time.
    engine::Stage::get().spriteFrames().addSheet(kSheet);
}

engine::RefPtr<Tuvo> Tuvo::create(TypeOfTuvo& kind) {
    engine::RefPtr<Tuvo> tile = engine::adopt(new Tuvo());
    const std::string face = faceFrameName(kind);
    if (!tile->initWithFrame(kBlockFrame)) return nullptr;

    const engine::Size size = tile->contentSize();
    engine::RefPtr<engine::Sprite> border = frameSprite(kSelectedFrame);
    if (border) {
        border->setPosition(size.width / 2, size.height / 2);
        border->setVisible(false);
        tile->chooseBorder = border.get();
        tile->addChild(border);
    }
    // A kind without a face in the sheet still gets its block: the tile stays playable.
    if (engine::RefPtr<engine::Sprite> picture = frameSprite(face)) {
        picture->setPosition(size.width * 0.45f, size.height * 0.55f);
        tile->addChild(picture);
    }
    tile->type = kind;
    return tile;
}

void Tuvo::runChooseEffect() {
    if (chooseBorder) chooseBorder->setVisible(true);
}

void Tuvo::stopChooseEffect() {
    if (chooseBorder) chooseBorder->setVisible(false);
}

bool Tuvo::isChosen() const { return chooseBorder && chooseBorder->isVisible(); }

void Tuvo::destroy() { removeFromParent(engine::Cleanup::StopActions); }

void Tuvo::updatePosition(BoardPos p) { (void)p; }

void Tuvo::updateZoder(BoardPos p) {
    const int order = static_cast<int>(p.x * 16 + (10 - p.y));
    setLocalZOrder(order);
    z = order;
}
