// The stage started with no window and an empty scene, storing to a given settings file: the game's
// own store path without its screens.
#pragma once

#include <engine/Stage.h>

#include <string>

namespace storagetest {

struct BareApp : engine::Application {
    bool launch() override {
        engine::Stage::get().runWithScene(engine::Scene::create());
        return true;
    }
};

inline engine::StageOptions bareStageOptions(const std::string& settingsFile) {
    engine::StageOptions options;
    options.backend.kind = engine::BackendKind::Null;
    options.settingsFile = settingsFile;
    return options;
}

} // namespace storagetest
