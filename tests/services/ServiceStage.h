// A started stage on the null backend with recording audio, for tests of the game's services.
#pragma once

#include "services/Native.h"

#include <engine/Stage.h>
#include <host/DesktopHost.h>

#include <gtest/gtest.h>

#include <string>

// Gives each test a running engine stage with an empty scene in a 1280 by 720 view. SetUp installs
// the host first and then starts the stage, which calls back into launch() for the view and scene.
// TearDown goes the other way, so the host is still installed while the stage shuts down.
struct ServiceApp : engine::Application {
    bool launch() override {
        auto& stage = engine::Stage::get();
        stage.setView(engine::View::create("test", {1280, 720}));
        stage.view()->setDesignResolution(1280, 720, engine::FitPolicy::ExactFit);
        stage.runWithScene(engine::Scene::create());
        return true;
    }
};

class ServiceStage : public ::testing::Test {
protected:
    // The host is installed as the desktop program installs it.
    void SetUp() override {
        host::install(host::makeDesktopHost(Native::AppActivityClassName));
        start();
    }
    void TearDown() override {
        engine::Stage::get().shutdown();
        host::install(nullptr);
    }
    void start(const std::string& settingsFile = {}) {
        engine::StageOptions options;
        options.backend.kind = engine::BackendKind::Null;
        options.backend.frameSize = {1280, 720};
        options.audio = engine::AudioKind::Recording;
        options.resourceRoot = VORREL_TEST_RESOURCES;
        options.settingsFile = settingsFile;
        ASSERT_TRUE(engine::Stage::get().start(app, options)) << engine::Stage::get().error();
    }
    engine::RecordingAudio& audio() {
        // The cast holds only because start() asks for AudioKind::Recording. With another kind
        // there, this static_cast would be undefined behaviour.
        return static_cast<engine::RecordingAudio&>(engine::Stage::get().audio());
    }
    engine::Settings& settings() { return engine::Stage::get().settings(); }

    ServiceApp app;
};
