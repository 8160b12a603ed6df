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
