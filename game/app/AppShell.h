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
    // A window whose drawable area changed between upright and wide gets frames of that area, and
    // the running screen is laid out for the new shape with its game kept; a change within one
    // shape keeps the layout, letterboxed (the window's own behaviour).
    void outputResized(engine::Size outputPixels) override;
    // What outputResized does: true when the frame turned.
    static bool followOutput(engine::Size outputPixels);
    // Frames of this size from now on, the band's layout chosen for it and the running screen (the
    // splash, the game screen, an ad) laid out again. False when the backend cannot draw it.
    static bool turnFrame(engine::Size frame);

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
