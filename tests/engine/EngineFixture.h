// A started stage on the null backend for engine tests, with a scene to put nodes in.
#pragma once

#include <engine/Stage.h>

#include <gtest/gtest.h>

struct NullApp : engine::Application {
    bool launch() override {
        auto& st = engine::Stage::get();
        st.setView(engine::View::create("test", {1024, 768}));
        // Design and frame size are equal here, so the exact fit scales by one.
        st.view()->setDesignResolution(1024, 768, engine::FitPolicy::ExactFit);
        return true;
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::StageOptions o;
        o.backend.kind = engine::BackendKind::Null;
        o.backend.frameSize = {1024, 768};
        o.audio = engine::AudioKind::Recording;
        ASSERT_TRUE(stage().start(app, o)) << stage().error();
        // The scene is made and run only once the stage has started; if the start fails, the
        // ASSERT leaves before this.
        scene = engine::Scene::create();
        stage().runWithScene(scene);
    }
    // GoogleTest calls this even after a fatal failure in SetUp, so the stage may not have
    // started.
    void TearDown() override { stage().shutdown(); }
    static engine::Stage& stage() { return engine::Stage::get(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage().frame();
    }

    NullApp app;
    engine::RefPtr<engine::Scene> scene;
};
