// The application object the engine drives: context attributes, launch, background and foreground.
#pragma once

#include "app/ResourceCheck.h"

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

    // The front ends check every game file at launch, before the splash: a problem ends the launch
    // (false), and resourceReport() says what is wrong. Tests leave it off.
    void setCheckResources(bool on) { checkResources_ = on; }
    const ResourceReport& resourceReport() const { return resourceReport_; }

    static constexpr const char* kWindowTitle = "Vorrel";
    // The single-precision value nearest 1/60 s.
    static constexpr float kFrameInterval = 1.0f / 60.0f;

private:
    bool checkResources_ = false;
    ResourceReport resourceReport_;
};
