// The splash screen: background, a turning ray and a bouncing logo, then a fade into the game.
#pragma once

#include <engine/Node.h>
#include <engine/RayBackdrop.h>
#include <engine/Sprite.h>

class ScreenSflash : public engine::Layer {
public:
    // A new scene whose only child is a new splash layer (the scene owns it).
    static engine::RefPtr<engine::Scene> scene();

    ScreenSflash();
    ~ScreenSflash() override;

    void createScreen();
    void createActions();
    // Replaces the running scene by the game screen's, through a 1.0 s fade via black.
    void changeScreen();
    // Centres the pictures in the stage's visible size again (a frame of another shape); the
    // animations run on.
    void relayout();

    engine::Size winSize;
    engine::Sprite* raySprite = nullptr;  // owned by the backdrop
    engine::Sprite* logoSprite = nullptr; // owned by the layer's children

    static constexpr float kBackgroundScale = 4.0f;
    static constexpr float kRayScale = 4.0f;
    static constexpr float kLogoScale = 2.0f;
    static constexpr float kRayTurnSeconds = 36.0f;
    // The wedges in bg_sflash_ray.png (tools/assetgen/ui.py paints them).
    static constexpr int kRayCount = 18;
    static constexpr float kLogoSeconds = 0.5f;
    static constexpr float kHoldSeconds = 2.5f;
    static constexpr float kFadeSeconds = 1.0f;

private:
    void placePictures();
    engine::RayBackdrop* backdrop_ = nullptr; // owned by the layer's children
    engine::Sprite* background_ = nullptr;    // owned by the backdrop
};
