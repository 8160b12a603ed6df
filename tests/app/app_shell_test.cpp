// The launch sequence: design resolution and search paths by frame size, seed, frame settings,
// background and foreground.
#include "app/AppShell.h"
#include "app/DesignResolution.h"
#include "app/RandomSeed.h"
#include "app/ScreenSflash.h"
#include "data/GameRandom.h"

#include "screen/MainGameScreen.h"
#include "services/AdsDelegate.h"

#include <ads/AdsPlugin.h>

#include <TestDriver.h>
#include <engine/Stage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

using engine::FitPolicy;

driver::DriverOptions nullBackend(engine::Size frame) {
    driver::DriverOptions o;
    o.backend = engine::BackendKind::Null; // launch logic only: no pixels, no files
    o.frameSize = frame;
    return o;
}

// A 1365 x 768 window on SDL's dummy display.
driver::DriverOptions dummyWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    driver::DriverOptions o;
    o.backend = engine::BackendKind::Window;
    o.frameSize = {1365, 768};
    return o;
}

ScreenSflash* runningSplash() {
    engine::Scene* scene = engine::Stage::get().runningScene();
    if (!scene || scene->children().empty()) return nullptr;
    return dynamic_cast<ScreenSflash*>(scene->children().front().get());
}

TEST(AppShell, LaunchChoosesTheBandOfTheFrameAndOneRatioFolder) {
    struct Case {
        engine::Size frame;
        const char* folder;
        engine::Size design; // visible design size
        FitPolicy policy;
    };
    const Case cases[] = {
        {{1024, 768}, "CSD4x3", {1024, 768}, FitPolicy::ExactFit},
        {{960, 640}, "CSD3x2", {1152, 768}, FitPolicy::ExactFit},
        {{1280, 800}, "CSD15x9", {1280, 768}, FitPolicy::ExactFit},
        {{800, 480}, "CSD15x9", {1280, 768}, FitPolicy::ExactFit},
        {{1920, 1080}, "CSD16x9", {1365, 768}, FitPolicy::ExactFit},
        {{1365, 768}, "CSD16x9", {1365, 768}, FitPolicy::ExactFit},
        {{2048, 1024}, "CSD16x9", {1536, 768}, FitPolicy::FixedHeight}, // twice as wide as high
        {{1280, 1024}, "CSD4x3", {1024, 768}, FitPolicy::ShowAll},      // narrower than 4:3: bars
        {{1000, 1000}, "CSD4x3", {1024, 768}, FitPolicy::ShowAll},
        {{768, 1024}, "CSDUpright", {1140, 1520}, FitPolicy::FixedHeight}, // upright, wider than its layout
        {{390, 844}, "CSDUpright", {768, 1663}, FitPolicy::FixedWidth},    // upright, taller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + std::string(" ") + std::to_string(int(c.frame.width)));
        AppShell app;
        driver::Driver d(app, nullBackend(c.frame));
        ASSERT_TRUE(d.started()) << d.stage().error();
        engine::Stage& stage = d.stage();

        EXPECT_TRUE(
            d.log().contains(engine::format("Size Device: w: %f, h: %f", c.frame.width, c.frame.height)));
        ASSERT_NE(stage.view(), nullptr);
        EXPECT_EQ(stage.view()->title(), "Vorrel");
        EXPECT_EQ(stage.view()->policy(), c.policy);
        EXPECT_EQ(stage.visibleSize(), c.design);

        const std::vector<std::string> expected = {c.folder, "CSD", "Plists", "Commons", "Tuvo", "Sounds"};
        EXPECT_EQ(stage.files().searchPaths(), expected);
        const auto& paths = stage.files().searchPaths();
        const auto ratioFolders = std::count_if(paths.begin(), paths.end(), [](const std::string& p) {
            return std::find(kRatioFolders.begin(), kRatioFolders.end(), p) != kRatioFolders.end();
        });
        EXPECT_EQ(ratioFolders, 1);
        // The screen layouts come from the band's own folder.
        const std::optional<std::string> layout = stage.files().resolve("MainLayer.csb");
        ASSERT_TRUE(layout);
        EXPECT_NE(layout->find(std::string("/") + c.folder + "/MainLayer.csb"), std::string::npos) << *layout;

        EXPECT_FALSE(stage.frameStatsShown());
        EXPECT_EQ(stage.animationInterval(), double(1.0f / 60.0f));
        EXPECT_NE(runningSplash(), nullptr);
        EXPECT_EQ(MainGameScreen::s_Instance, nullptr); // built only when the splash hands over
    }
}

TEST(AppShell, KeepsAViewThePlatformAlreadyMade) {
    AppShell app;
    driver::Driver d(app, nullBackend({1024, 768}));
    ASSERT_TRUE(d.started());
    engine::RefPtr<engine::View> given = engine::View::create("Given", {960, 640});
    d.stage().setView(given);
    EXPECT_TRUE(app.launch());
    EXPECT_EQ(d.stage().view(), given.get());
    EXPECT_EQ(given->title(), "Given");
    EXPECT_EQ(given->visibleSize(), engine::Size(1152, 768)); // the view's own frame decides the band
}

TEST(AppShell, SeedsTheGeneratorWithTheFixedSeedOrTheClock) {
    setFixedRandomSeed(1234);
    {
        AppShell app;
        driver::Driver d(app, nullBackend({1365, 768}));
        ASSERT_TRUE(d.started());
        const long drawn = gameRandom().next();
        EXPECT_EQ(drawn, logic::Rand48(1234).next());
    }
    clearFixedRandomSeed();
    const long before = static_cast<long>(std::time(nullptr));
    AppShell app;
    driver::Driver d(app, nullBackend({1365, 768}));
    ASSERT_TRUE(d.started());
    const long drawn = gameRandom().next();
    bool matched = false;
    for (long t = before; t <= static_cast<long>(std::time(nullptr)); ++t)
        matched = matched || logic::Rand48(t).next() == drawn;
    EXPECT_TRUE(matched);
}

TEST(AppShell, StartsTheAdPluginWithOneListenerAndCachesTheInterstitial) {
    ads::AdsPlugin& plugin = ads::AdsPlugin::get();
    plugin.reset();
    plugin.setEnabled(true);
    AppShell app;
    driver::Driver d(app, nullBackend({1365, 768}));
    ASSERT_TRUE(d.started());
    ads::AdsListener* listener = plugin.listener();
    EXPECT_NE(dynamic_cast<AdsDelegate*>(listener), nullptr);
    EXPECT_TRUE(plugin.isLoading("interstitial"));
    EXPECT_FALSE(plugin.isLoading("fullscreen"));
    EXPECT_TRUE(app.launch());
    EXPECT_EQ(plugin.listener(), listener); // the same one listener for the whole process
}

TEST(AppShell, ContextAttributes) {
    const engine::ContextAttributes a = AppShell().contextAttributes();
    EXPECT_EQ(std::vector<int>({a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

// In the background no frame runs: the splash's clock stands still, and comes back where it was.
TEST(AppShell, BackgroundStopsOnlyTheFrameAnimation) {
    AppShell app;
    driver::Driver d(app, nullBackend({1365, 768}));
    ASSERT_TRUE(d.started());
    engine::Stage& stage = d.stage();
    ScreenSflash* splash = runningSplash();
    ASSERT_NE(splash, nullptr);
    d.step(60);
    const float rotation = splash->raySprite->rotation();
    const double time = stage.gameTime();

    stage.onBackground();
    EXPECT_FALSE(stage.isAnimating());
    d.step(20);
    EXPECT_EQ(stage.gameTime(), time);
    EXPECT_EQ(splash->raySprite->rotation(), rotation);
    EXPECT_EQ(runningSplash(), splash);

    stage.onForeground();
    EXPECT_TRUE(stage.isAnimating());
    // 3.0 s of foreground time in all before the game screen is built: 60 frames so far.
    d.step(119);
    EXPECT_EQ(MainGameScreen::s_Instance, nullptr);
    EXPECT_GT(splash->raySprite->rotation(), rotation);
    auto* audio = d.recordedAudio();
    ASSERT_NE(audio, nullptr);
    for (const auto& e : audio->events()) {
        EXPECT_NE(e.what, "pauseMusic");
        EXPECT_NE(e.what, "resumeMusic");
    }
}

} // namespace

namespace {

// F11 before the first frame: nothing was shown in the window's layout yet, so full screen takes
// the display's size and band, and the splash starts again in it. Once a frame is shown, F11 keeps
// the layout (the window letterboxes it). SDL's dummy display is 1024 x 768; its windows have no
// OpenGL, so the window falls back to the software renderer.
TEST(AppShell, FullScreenBeforeTheFirstFrameTakesTheDisplaysBand) {
    AppShell app;
    driver::Driver d(app, dummyWindow());
    ASSERT_TRUE(d.started()) << d.stage().error();
    engine::Stage& stage = d.stage();
    const engine::Size display = stage.backend().displaySize();
    ASSERT_EQ(display, engine::Size(1024, 768)) << "the dummy driver's display";
    ASSERT_EQ(stage.visibleSize(), engine::Size(1365, 768));
    ScreenSflash* first = runningSplash();

    d.strikeKey(engine::KeyCode::F11);
    EXPECT_TRUE(stage.backend().isFullscreen());
    EXPECT_EQ(stage.backend().framePixels(), display);
    EXPECT_EQ(stage.view()->frameSize(), display);
    EXPECT_EQ(stage.visibleSize(), engine::Size(1024, 768));
    EXPECT_EQ(stage.files().searchPaths().front(), "CSD4x3");
    EXPECT_EQ(std::count(stage.files().searchPaths().begin(), stage.files().searchPaths().end(), "CSD"), 1);
    EXPECT_NE(runningSplash(), nullptr);
    EXPECT_NE(runningSplash(), first) << "the splash starts again in the new layout";
}

TEST(AppShell, FullScreenAfterTheFirstFrameKeepsTheLayout) {
    AppShell app;
    driver::Driver d(app, dummyWindow());
    ASSERT_TRUE(d.started()) << d.stage().error();
    d.step(1);
    ScreenSflash* splash = runningSplash();
    d.strikeKey(engine::KeyCode::F11);
    EXPECT_TRUE(d.stage().backend().isFullscreen());
    EXPECT_EQ(d.stage().view()->frameSize(), engine::Size(1365, 768));
    EXPECT_EQ(d.stage().visibleSize(), engine::Size(1365, 768));
    EXPECT_EQ(d.stage().files().searchPaths().front(), "CSD16x9");
    EXPECT_EQ(runningSplash(), splash);
}

} // namespace

namespace {

// A window on a display of `density` pixels a screen unit, played by a headless backend: the
// window keeps its size in units, the drawable has `density` times its pixels, and SDL's
// logical size would scale the frame over the drawable. A change of density (the window moved
// to another display) is reported at the next poll, as SDL reports a resized drawable.
class HighDpiWindow : public engine::Backend {
public:
    HighDpiWindow(engine::Size window, float density)
        : inner_(engine::makeBackend(engine::BackendKind::Headless)), window_(window), density_(density) {}
    void moveToDisplay(float density) {
        density_ = density;
        moved_ = true;
    }
    void resize(engine::Size window) {
        window_ = window;
        moved_ = true;
    }

    bool open(const engine::BackendOptions& options, std::string& error) override {
        return inner_->open(options, error);
    }
    void setTitle(const std::string& title) override { inner_->setTitle(title); }
    void pollEvents(engine::BackendEvents& sink) override {
        inner_->pollEvents(sink);
        if (moved_) sink.onOutputResized(outputPixels());
        moved_ = false;
    }
    engine::Renderer& renderer() override { return inner_->renderer(); }
    void present() override { inner_->present(); }
    bool keepsPicture() const override { return inner_->keepsPicture(); }
    engine::Vec2 outputScale() const override {
        const engine::Size out = outputPixels(), frame = framePixels();
        return {out.width / frame.width, out.height / frame.height};
    }
    bool beginCanvas(engine::Size size) override { return inner_->beginCanvas(size); }
    void drawCanvas(const engine::Rect& onto) override { inner_->drawCanvas(onto); }
    engine::Size framePixels() const override { return inner_->framePixels(); }
    void toggleFullscreen() override {}
    bool setFrameSize(engine::Size size) override { return inner_->setFrameSize(size); }
    engine::Size outputPixels() const override {
        return {window_.width * density_, window_.height * density_};
    }
    bool saveScreenshot(const std::string& path, std::string& error) override {
        return inner_->saveScreenshot(path, error);
    }
    engine::Color4B readPixel(int x, int y) override { return inner_->readPixel(x, y); }
    bool readFrame(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) override {
        return inner_->readFrame(rgba, w, h, error);
    }
    std::optional<engine::WindowPlace> windowPlace() const override {
        engine::WindowPlace place;
        place.size = window_;
        return place;
    }
    engine::RefPtr<engine::Texture> loadTexture(const std::string& path, std::string& error) override {
        return inner_->loadTexture(path, error);
    }
    bool decodeImage(const std::string& path, engine::PixelImage& out, std::string& error) override {
        return inner_->decodeImage(path, out, error);
    }
    engine::RefPtr<engine::Texture> makePixelTexture(int w, int h) override {
        return inner_->makePixelTexture(w, h);
    }
    engine::RefPtr<engine::Texture> renderText(const std::string& text, const engine::TextStyle& style,
                                               std::string& error) override {
        return inner_->renderText(text, style, error);
    }
    void keepScreenOn(bool on) override { inner_->keepScreenOn(on); }
    bool openUrl(const std::string&) override { return false; }
    double seconds() const override { return inner_->seconds(); }
    void sleep(double s) override { inner_->sleep(s); }

private:
    std::unique_ptr<engine::Backend> inner_;
    engine::Size window_;
    float density_;
    bool moved_ = false;
};

struct DrawnFrame {
    engine::Size frame, view, read;
    int pictureSet = 0;
};

DrawnFrame drawnFrame(driver::Driver& d) {
    engine::Stage& stage = d.stage();
    d.step(1);
    DrawnFrame f{stage.backend().framePixels(), stage.view()->frameSize(), {}, stage.textures().scale()};
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(stage.backend().readFrame(rgba, w, h, error)) << error;
    f.read = {float(w), float(h)};
    return f;
}

// A window of 1365 x 768 units whose drawable has two or three pixels a unit draws its frames at
// the drawable's pixels, from the drawable's picture set, in the same layout; moved to a display of
// one pixel a unit it draws at the window's pixels again; a window resized by hand keeps its frame.
TEST(AppShell, AHighDpiDrawableIsDrawnAtItsOwnPixels) {
    constexpr engine::Size kWindow{1365, 768};
    struct Case {
        float density;
        engine::Size frame;
        int set;
    };
    const Case cases[] = {{1, kWindow, 1}, {2, {2730, 1536}, 2}, {3, {4095, 2304}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.density);
        HighDpiWindow* window = nullptr;
        driver::DriverOptions o;
        o.frameSize = kWindow;
        o.headlessRoom = {4095, 2304};
        o.makeBackend = [&] {
            auto made = std::make_unique<HighDpiWindow>(kWindow, c.density);
            window = made.get();
            return made;
        };
        AppShell app;
        driver::Driver d(app, o);
        ASSERT_TRUE(d.started()) << d.stage().error();
        const DrawnFrame first = drawnFrame(d);
        EXPECT_EQ(first.frame, c.frame);
        EXPECT_EQ(first.view, c.frame);
        EXPECT_EQ(first.read, c.frame);
        EXPECT_EQ(first.pictureSet, c.set);
        EXPECT_EQ(d.stage().visibleSize(), kWindow) << "the layout stays in design units";
        EXPECT_EQ(d.stage().files().searchPaths().front(), "CSD16x9");
        EXPECT_EQ(d.stage().backend().outputScale(), engine::Vec2(1, 1)) << "not scaled once more";

        window->moveToDisplay(2);
        const DrawnFrame moved = drawnFrame(d);
        EXPECT_EQ(moved.frame, engine::Size(2730, 1536));
        EXPECT_EQ(moved.read, engine::Size(2730, 1536));
        EXPECT_EQ(moved.pictureSet, 2);

        window->moveToDisplay(1);
        const DrawnFrame back = drawnFrame(d);
        EXPECT_EQ(back.frame, kWindow);
        EXPECT_EQ(back.read, kWindow);
        EXPECT_EQ(back.pictureSet, 1);
        EXPECT_EQ(d.stage().visibleSize(), kWindow);

        window->resize({1500, 844});
        EXPECT_EQ(drawnFrame(d).frame, kWindow) << "letterboxed, as before";
    }
}

} // namespace
