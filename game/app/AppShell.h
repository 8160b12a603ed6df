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

    static constexpr const char* kWindowTitle = "Vorrel";
    // The single-precision value nearest 1/60 s.
    static constexpr float kFrameInterval = 1.0f / 60.0f;
};
