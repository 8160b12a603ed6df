// A stage started on a chosen backend over a temporary resources folder that each test fills
// with small fixture files (images written as TGA, sheets, fonts, layouts).
#pragma once

#include <engine/Log.h>
#include <engine/Stage.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// A test that opens a window starts with this: run by hand without the offscreen driver that
// scripts/run-test-programs sets, and with no display, the test is skipped with a message instead of
// failing and going on with no stage.
#define START_WINDOW_OR_SKIP(frame)                                                                          \
    do {                                                                                                     \
        if (!tryStart(engine::BackendKind::Window, frame))                                                   \
            GTEST_SKIP() << "skipped, no window: " << stage().error()                                        \
                         << " (scripts/run-test-programs sets the drivers these tests run under)";           \
    } while (0)

namespace media_test {

namespace fs = std::filesystem;

inline const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct DesignApp : engine::Application {
    engine::Size frame{200, 100};
    engine::Size design; // empty: the frame's
    engine::FitPolicy policy = engine::FitPolicy::ExactFit;
    bool launch() override {
        auto& st = engine::Stage::get();
        st.setView(engine::View::create("media test", frame));
        const engine::Size d = design.width > 0 ? design : frame;
        st.view()->setDesignResolution(d.width, d.height, policy);
        return true;
    }
};

class MediaTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorrel-media-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        resourceDir = pattern;
    }
    void TearDown() override {
        stage().shutdown();
        std::error_code ec;
        fs::remove_all(resourceDir, ec);
    }

    // Starts the stage (call after writing the fixture files the launch needs, if any).
    void start(engine::BackendKind kind = engine::BackendKind::Headless, engine::Size frame = {200, 100}) {
        ASSERT_TRUE(tryStart(kind, frame)) << stage().error();
    }
    // False when the stage did not start; a window that cannot open for want of a display is no
    // failure of the test (see START_WINDOW_OR_SKIP), any other reason is.
    bool tryStart(engine::BackendKind kind, engine::Size frame) {
        app.frame = frame;
        engine::StageOptions o;
        o.backend.kind = kind;
        o.backend.frameSize = frame;
        o.audio = engine::AudioKind::Recording;
        o.resourceRoot = resourceDir;
        if (!stage().start(app, o)) {
            if (!noDisplay()) ADD_FAILURE() << stage().error();
            return false;
        }
        scene = engine::Scene::create();
        stage().runWithScene(scene);
        return true;
    }
    static bool noDisplay() { return stage().error().find("no display") != std::string::npos; }
    static engine::Stage& stage() { return engine::Stage::get(); }
    // The shown frame's pixels, RGBA rows from the top.
    static std::vector<uint8_t> picture() {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string error;
        EXPECT_TRUE(stage().backend().readFrame(rgba, w, h, error)) << error;
        return rgba;
    }

    std::string path(const std::string& rel) const { return resourceDir + "/" + rel; }
    void write(const std::string& rel, const std::string& content) const {
        fs::create_directories(fs::path(path(rel)).parent_path());
        std::ofstream(path(rel), std::ios::binary) << content;
    }
    void copyFont(const std::string& rel) const {
        fs::create_directories(fs::path(path(rel)).parent_path());
        fs::copy_file(kSystemFont, path(rel), fs::copy_options::overwrite_existing);
    }
    // An uncompressed 32-bit TGA, rows from the top; the colour of each pixel from `at(x, y)`.
    void writeImage(const std::string& rel, int w, int h,
                    const std::function<engine::Color4B(int, int)>& at) const {
        std::string out(18, '\0');
        out[2] = 2; // true colour
        out[12] = char(w & 0xff);
        out[13] = char(w >> 8);
        out[14] = char(h & 0xff);
        out[15] = char(h >> 8);
        out[16] = 32;
        out[17] = 0x28; // 8 alpha bits, first row at the top
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const engine::Color4B c = at(x, y);
                out += char(c.b);
                out += char(c.g);
                out += char(c.r);
                out += char(c.a);
            }
        write(rel, out);
    }
    void writeSolid(const std::string& rel, int w, int h, engine::Color4B c) const {
        writeImage(rel, w, h, [c](int, int) { return c; });
    }

    DesignApp app;
    std::string resourceDir;
    engine::RefPtr<engine::Scene> scene;
};

} // namespace media_test
