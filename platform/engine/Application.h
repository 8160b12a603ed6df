// The application object the stage drives: context attributes, launch, background and foreground.
#pragma once

#include "Geometry.h"

namespace engine {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    virtual ~Application() = default;
    virtual ContextAttributes contextAttributes() const { return {}; }
    // Builds the first scene; false ends the program.
    virtual bool launch() = 0;
    virtual void enterBackground() {}
    virtual void enterForeground() {}
    // The window's drawable area changed size (see BackendEvents::onOutputResized).
    virtual void outputResized(Size outputPixels) { (void)outputPixels; }
};

} // namespace engine
