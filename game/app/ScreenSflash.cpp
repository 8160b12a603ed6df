// Splash screen construction, animations and the hand-over to the game screen.
#include "app/ScreenSflash.h"

#include "screen/MainGameScreen.h"

#include <engine/Action.h>
#include <engine/Stage.h>

#include <algorithm>

namespace {

// A missing image is reported by the loader; an empty sprite keeps the splash (and its timing) going.
engine::RefPtr<engine::Sprite> spriteOrEmpty(const char* file) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createFromFile(file);
    return sprite ? sprite : engine::Sprite::create();
}

} // namespace

engine::RefPtr<engine::Scene> ScreenSflash::scene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<ScreenSflash> layer = engine::adopt(new ScreenSflash());
    scene->addChild(layer);
    return scene; // `layer` drops the creator's reference here; the scene keeps the splash
}

ScreenSflash::ScreenSflash() {
    winSize = engine::Stage::get().visibleSize();
    createScreen();
    createActions();
}

ScreenSflash::~ScreenSflash() = default;

void ScreenSflash::createScreen() {
    // A missing picture is reported by the loader and leaves an empty sprite: the timing goes on.
    engine::RefPtr<engine::RayBackdrop> backdrop =
        engine::RayBackdrop::create("bg_sflash.png", "bg_sflash_ray.png", kRayCount);
    addChild(backdrop, 0);
    backdrop_ = backdrop.get();
    background_ = backdrop->background();
    raySprite = backdrop->rays();
    raySprite->setScale(kRayScale);

    engine::RefPtr<engine::Sprite> logo = spriteOrEmpty("logo_sflash.png");
    addChild(logo, 0);
    logoSprite = logo.get();
    placePictures();
}

void ScreenSflash::placePictures() {
    const engine::Vec2 centre{winSize.width * 0.5f, winSize.height * 0.5f};
    backdrop_->setContentSize(winSize);
    background_->setPosition(centre);
    // Scaled further where the screen is taller than the picture at its own scale (upright).
    const engine::Size image = background_->contentSize();
    float scale = kBackgroundScale;
    if (image.width > 0 && image.height > 0)
        scale = std::max({scale, winSize.width / image.width, winSize.height / image.height});
    background_->setScale(scale);
    raySprite->setPosition(centre);
    logoSprite->setPosition(centre);
}

void ScreenSflash::relayout() {
    winSize = engine::Stage::get().visibleSize();
    placePictures();
}

void ScreenSflash::createActions() {
    raySprite->runAction(engine::repeatForever(engine::rotateBy(kRayTurnSeconds, 360.0f)));

    logoSprite->setScale(0.0f);
    logoSprite->runAction(engine::sequence({
        engine::bounceOut(engine::scaleTo(kLogoSeconds, kLogoScale)),
        engine::delay(kHoldSeconds),
        engine::call([this] { changeScreen(); }),
    }));
}

void ScreenSflash::changeScreen() {
    engine::Stage::get().replaceScene(MainGameScreen::scene(), kFadeSeconds);
}
