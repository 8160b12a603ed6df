// The application object the engine drives: context attributes, launch, background and foreground.
#pragma once

#include <engine/Application.h>

class AppShell : public engine::Application {
public:
    ~AppShell() override;
    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
    engine::ContextAttributes contextAttributes() const override;
    // Full screen asked for before the first frame (F11 while the game starts): the display's size
    // becomes the frame and chooses the band, and the splash starts again in that layout.
    static void adoptDisplayFrame();

    static constexpr const char* kWindowTitle = "Vorrel";
    // The single-precision value nearest 1/60 s.
    static constexpr float kFrameInterval = 1.0f / 60.0f;
};
