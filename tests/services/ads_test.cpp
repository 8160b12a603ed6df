// The ad plug-in stand-in driven step by step, AdsDelegate's rows, and showInterstitial.
#include "app/AppKeys.h"
#include "screen/MainGameScreen.h"
#include "services/AdsDelegate.h"
#include "services/AnalyticsManager.h"
#include "services/ServiceStage.h"

#include <ads/AdsPlugin.h>
#include <engine/Files.h>
#include <engine/Text.h>
#include <host/AnalyticsSink.h>

#include <gtest/gtest.h>

namespace {

using ads::AdsPlugin;
using Params = std::map<std::string, std::string>;

// Drives the ad plug-in by its tick clock and checks what its listener hears, what it puts into
// the scene, and which touches and keys it takes. The plug-in is one shared instance, so AdsTest
// resets and configures it before a test and detaches its listener afterwards. AdsDelegateTest
// swaps the recording listener for the game's delegate, whose effects are read from the analytics
// sink and from the units that are loading. The configuration parser is tested on its own, without
// a stage.
struct RecordingListener : ads::AdsListener {
    std::vector<std::string> calls;
    void onAdLoaded(const std::string& u) override { calls.push_back("loaded " + u); }
    void onAdFailedToLoad(const std::string& u, const std::string& e) override {
        calls.push_back("failed " + u + ": " + e);
    }
    void onAdWillPresent(const std::string& u) override { calls.push_back("willPresent " + u); }
    void onAdDismissed(const std::string& u) override { calls.push_back("dismissed " + u); }
    void onAdWillDismiss(const std::string& u) override { calls.push_back("willDismiss " + u); }
    void onAdLeftApplication(const std::string& u) override { calls.push_back("left " + u); }
    void onAdRewarded(const std::string& u, const std::string&, double) override {
        calls.push_back("reward " + u);
    }
};

ads::AdsConfig testConfig() {
    ads::AdsConfig config;
    // The plug-in's calls and the listener's reports use the key, such as "banner". The id beside
    // it does not appear in any expected report.
    config.unitIds = {{"interstitial", "test-i"}, {"fullscreen", "test-f"}, {"banner", "test-b"}};
    // The ticks in the tests are chosen to land on these two times, such as 0.5 + 0.5 for a load
    // and 3.9 + 0.1 for the automatic close. Change them together.
    config.loadDelaySeconds = 1.0;
    config.autoCloseSeconds = 4.0;
    return config;
}

class AdsTest : public ServiceStage {
protected:
    // The stage must run first, since ads are shown in its scene. Ads are switched on explicitly
    // because one test switches them off and does not restore them. The units outlive a later
    // reset(): EveryListenerRow resets before each row and still expects "fullscreen" to be
    // loadable.
    void SetUp() override {
        ServiceStage::SetUp();
        plugin().reset();
        plugin().setEnabled(true);
        plugin().init(testConfig());
        plugin().setListener(&listener);
    }
    // The listener is a member of the fixture while the plug-in outlives it, so the pointer is
    // cleared before anything else. Neither reset() nor the stage's shutdown can then call into
    // it.
    void TearDown() override {
        plugin().setListener(nullptr);
        plugin().reset();
        ServiceStage::TearDown();
    }
    static AdsPlugin& plugin() { return AdsPlugin::get(); }
    // One tick of 1.0 covers the whole load delay of testConfig(), so the unit is available on
    // return. The listener has then heard "loaded", which is why several tests clear its calls
    // straight afterwards.
    void loadNow(const std::string& unit) {
        plugin().cache(unit);
        plugin().tick(1.0f);
    }
    // Both phases go through the stage's own touch dispatch, so whichever node is in front gets
    // the tap, just as in play.
    void tap(engine::Vec2 at) {
        engine::Stage::get().dispatchTouch(engine::TouchPhase::Began, at);
        engine::Stage::get().dispatchTouch(engine::TouchPhase::Ended, at);
    }
    engine::Scene* scene() { return engine::Stage::get().runningScene(); }

    RecordingListener listener;
};

} // namespace

TEST_F(AdsTest, ACachedUnitLoadsAfterTheDelayAndIsReportedOnce) {
    plugin().cache("interstitial");
    plugin().cache("interstitial"); // a second request joins the first
    EXPECT_TRUE(plugin().isLoading("interstitial"));
    plugin().tick(0.5f);
    EXPECT_FALSE(plugin().isAvailable("interstitial"));
    EXPECT_TRUE(listener.calls.empty());
    plugin().tick(0.5f);
    EXPECT_TRUE(plugin().isAvailable("interstitial"));
    // The load is complete at 0.5 + 0.5 = 1.0 seconds. Another full delay passes here so that a
    // second report would show up if the repeated request had been queued on its own.
    plugin().tick(1.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"loaded interstitial"}));
    EXPECT_FALSE(plugin().isAvailable("fullscreen"));
}

TEST_F(AdsTest, FailuresAreReportedOnTheNextTickWithAReason) {
    plugin().cache("nonsense");
    EXPECT_TRUE(listener.calls.empty()); // never from inside cache()
    // A tick of zero is enough, because a refused request waits for the next tick and not for the
    // load delay.
    plugin().tick(0);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"failed nonsense: no ad unit named nonsense"}));

    loadNow("interstitial");
    listener.calls.clear();
    // Switching ads off also takes away the unit that has already loaded.
    plugin().setEnabled(false);
    EXPECT_FALSE(plugin().isAvailable("interstitial"));
    for (const char* unit : {"interstitial", "fullscreen", "banner"})
        plugin().cache(unit);
    // All three refusals arrive in this one tick, in the order of the requests.
    plugin().tick(5);
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"failed interstitial: ads disabled",
                                        "failed fullscreen: ads disabled", "failed banner: ads disabled"}));
    plugin().show("interstitial");
    EXPECT_FALSE(plugin().isShowing());
}

TEST_F(AdsTest, ShowCoversTheScreenWithALabelledPlaceholderAndUsesTheAdUp) {
    plugin().show("interstitial");
    EXPECT_FALSE(plugin().isShowing()); // not loaded: nothing
    loadNow("interstitial");
    listener.calls.clear();

    plugin().show("interstitial");
    ASSERT_TRUE(plugin().isShowing());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"willPresent interstitial"}));
    // Showing spends the loaded ad, so the unit must be cached again before it can be shown again.
    EXPECT_FALSE(plugin().isAvailable("interstitial"));
    engine::Node* shown = scene()->child(ads::AdPlaceholder::kNodeName);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, plugin().placeholder());
    EXPECT_EQ(shown->contentSize(), engine::Stage::get().visibleSize());
    auto* title = dynamic_cast<engine::Label*>(shown->child("Title"));
    ASSERT_NE(title, nullptr);
    // The escapes are the UTF-8 bytes of a dash. The space that follows also ends the last hex
    // escape, which would otherwise swallow any hex digit after it.
    EXPECT_EQ(title->string(), "Advertisement \xE2\x80\x94 click to close");
    ASSERT_NE(shown->child("Visit"), nullptr);
    plugin().close();

    // On a touch screen the words say tap.
    plugin().setTouchScreen(true);
    loadNow("interstitial");
    plugin().show("interstitial");
    // The flag is put back before the assertions, so a failed one cannot leave it on for later
    // tests. The title still says "tap" below, which shows that the words are chosen when the ad
    // comes up.
    plugin().setTouchScreen(false);
    ASSERT_TRUE(plugin().isShowing());
    title = dynamic_cast<engine::Label*>(plugin().placeholder()->child("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->string(), "Advertisement \xE2\x80\x94 tap to close");
    listener.calls.clear();

    plugin().show("interstitial"); // one ad at a time
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(AdsTest, AClickAwayFromVisitClosesAndNothingBelowSeesIt) {
    bool below = false;
    engine::RefPtr<engine::Panel> under = engine::Panel::create();
    auto touches = engine::TouchListener::create();
    // The assignment records the touch and also returns true, so the panel claims it.
    touches->onBegan = [&](const engine::Touch&) { return below = true; };
    under->setTouchListener(touches);
    scene()->addChild(under, 100);

    loadNow("interstitial");
    listener.calls.clear();
    plugin().show("interstitial");
    tap({20, 20});
    EXPECT_FALSE(below);
    EXPECT_FALSE(plugin().isShowing());
    EXPECT_EQ(scene()->child(ads::AdPlaceholder::kNodeName), nullptr);
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"willPresent interstitial", "willDismiss interstitial",
                                        "dismissed interstitial"}));
    // The same tap now reaches the panel. Without this step, the earlier check that nothing below
    // saw the touch would also pass for a panel that could never be hit.
    tap({20, 20});
    EXPECT_TRUE(below);
}

TEST_F(AdsTest, VisitReportsLeavingTheAppAndTheAdClosesByItself) {
    loadNow("fullscreen");
    plugin().show("fullscreen");
    listener.calls.clear();
    engine::Node* visit = plugin().placeholder()->visitBox();
    const engine::Rect box = visit->boundingBox();
    // The box's bounds are in the placeholder's space, so the placeholder turns their centre into
    // the world point that the touch dispatch expects.
    tap(plugin().placeholder()->toWorldSpace({box.midX(), box.midY()}));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"left fullscreen"}));
    EXPECT_TRUE(plugin().isShowing());

    // Visiting leaves the ad up, and 3.9 of its 4.0 seconds are not enough to close it. The next
    // 0.1 completes them, and the listener hears the same willDismiss and dismissed pair as after
    // a tap.
    plugin().tick(3.9f);
    EXPECT_TRUE(plugin().isShowing());
    plugin().tick(0.1f);
    EXPECT_FALSE(plugin().isShowing());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"left fullscreen", "willDismiss fullscreen",
                                                        "dismissed fullscreen"}));
}

// A frame turned while the ad is up: the placeholder covers the new screen, its words and box in the
// middle of it, and the box still takes the tap that visits.
TEST_F(AdsTest, ThePlaceholderFitsAScreenOfAnotherShape) {
    loadNow("fullscreen");
    plugin().show("fullscreen");
    listener.calls.clear();
    ads::AdPlaceholder* ad = plugin().placeholder();
    const engine::Size screen{768, 1663};
    plugin().fitToScreen(screen);
    EXPECT_EQ(ad->contentSize(), screen);
    // On this screen the middle is x = 384 and y = 831.5, so each item must be centred on 384 and
    // lie between 631.5 and 1031.5. A layout kept from the 1280 by 720 view would centre on 640
    // and 360 and fail both checks.
    for (const char* name : {"Title", "Unit", "Visit"}) {
        const engine::Rect box = ad->child(name)->boundingBox();
        EXPECT_NEAR(box.midX(), screen.width / 2, 0.5f) << name;
        EXPECT_GT(box.minY(), screen.height / 2 - 200) << name;
        EXPECT_LT(box.maxY(), screen.height / 2 + 200) << name;
    }
    const engine::Rect visit = ad->visitBox()->boundingBox();
    // The point comes from the new layout, so this fails if the box is drawn in one place and
    // tested for touches in another.
    tap(ad->toWorldSpace({visit.midX(), visit.midY()}));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"left fullscreen"}));
}

TEST_F(AdsTest, ThePlaceholderFollowsANewScene) {
    loadNow("interstitial");
    plugin().show("interstitial");
    engine::Stage::get().replaceScene(engine::Scene::create());
    // The new scene starts without the placeholder, and the test gives the plug-in one tick to
    // move it across. The tick is far shorter than the automatic close, so the ad must still be
    // up.
    plugin().tick(0.1f);
    ASSERT_TRUE(plugin().isShowing());
    EXPECT_EQ(scene()->child(ads::AdPlaceholder::kNodeName), plugin().placeholder());
    tap({5, 5});
    EXPECT_FALSE(plugin().isShowing());
}

TEST(AdsConfig, BadFilesAreRefusedNamingTheFileAndTheFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{", "ads.json: not valid JSON"},
        {"[]", "ads.json: expected an object with a \"units\" object"},
        {R"({"units": {"banner": {}}})", "ads.json: unit \"banner\" needs a non-empty text \"id\""},
        {R"({"units": {"banner": {"id": ""}}})", "ads.json: unit \"banner\" needs a non-empty text \"id\""},
        {R"({"units": {}, "loadDelaySeconds": -1})",
         "ads.json: \"loadDelaySeconds\" must be a number of seconds, not negative"},
        {R"({"units": {}, "autoCloseSeconds": "4"})",
         "ads.json: \"autoCloseSeconds\" must be a number of seconds, not negative"},
    };
    for (const Case& c : cases) {
        // Each case starts from a full configuration so that a half-applied file shows. The row
        // with a negative load delay has a valid but empty "units" object: a parser that stored
        // values as it went would leave 0 units there, not 3.
        ads::AdsConfig config = testConfig();
        std::string error;
        EXPECT_FALSE(ads::parseAdsConfig(c.text, "ads.json", config, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(config.unitIds.size(), 3u) << "a refused file changes nothing";
    }
}

TEST(AdsConfig, TheShippedFileNamesTheThreeUnits) {
    const auto text = engine::readFile(std::string(VORREL_TEST_RESOURCES) + "/ads.json");
    ASSERT_TRUE(text) << "resources/ads.json is missing";
    ads::AdsConfig config;
    std::string error;
    ASSERT_TRUE(ads::parseAdsConfig(*text, "ads.json", config, error)) << error;
    for (const char* unit : {"interstitial", "fullscreen", "banner"})
        EXPECT_EQ(config.unitIds.count(unit), 1u) << unit;
    // The parser's own rule is only "not negative". The shipped file is held to more than that.
    EXPECT_GT(config.autoCloseSeconds, 0);
}

TEST_F(AdsTest, AMissingConfigurationLeavesNoUnits) {
    // A failed init drops the three units that SetUp configured, so even "interstitial" is unknown
    // afterwards. This differs from parseAdsConfig, which leaves the caller's configuration as it
    // was.
    EXPECT_FALSE(plugin().init("no-such-ads.json"));
    plugin().cache("interstitial");
    plugin().tick(0);
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"failed interstitial: no ad unit named interstitial"}));
}

// ---- AdsDelegate: each listener row, as events in the sink and cache requests.

class AdsDelegateTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // This replaces the recording listener, so nothing is added to listener.calls in these
        // tests. The inherited TearDown detaches the delegate before the fixture is destroyed.
        plugin().setListener(&delegate);
    }
    AdsDelegate delegate;
};

TEST_F(AdsDelegateTest, EveryListenerRow) {
    struct Case {
        std::function<void(AdsDelegate&)> event;
        std::vector<std::string> names;
        Params params; // of the last event, when there is one
        // The one unit that must be loading after the event, or null when the event must request
        // nothing.
        const char* cached;
    };
    // The delegate is called directly, so rows may use a unit such as "video" that is not
    // configured. Leaving the app from "banner" or "fullscreen" has its own event name, while the
    // other units get "Click_" followed by the unit. Only "fullscreen" is requested again, and on
    // willDismiss, not on dismissed.
    const Case cases[] = {
        {[](AdsDelegate& d) { d.onAdLoaded("interstitial"); }, {"ReceiveAd_interstitial"}, {}, nullptr},
        {[](AdsDelegate& d) { d.onAdFailedToLoad("banner", "timeout \"x\""); },
         {"FailReceiveAd_banner"},
         {{"LoadAdsError", "timeout \"x\""}},
         nullptr},
        {[](AdsDelegate& d) { d.onAdWillPresent("interstitial"); }, {}, {}, nullptr},
        {[](AdsDelegate& d) { d.onAdDismissed("fullscreen"); }, {}, {}, nullptr},
        {[](AdsDelegate& d) { d.onAdWillDismiss("fullscreen"); }, {}, {}, "fullscreen"},
        {[](AdsDelegate& d) { d.onAdWillDismiss("interstitial"); }, {}, {}, nullptr},
        {[](AdsDelegate& d) { d.onAdLeftApplication("banner"); }, {"ClickBanner"}, {}, nullptr},
        {[](AdsDelegate& d) { d.onAdLeftApplication("fullscreen"); },
         {"ClickInterstitial"},
         {{"action_name", "Home"}, {"mode_game", "Classic"}},
         nullptr},
        {[](AdsDelegate& d) { d.onAdLeftApplication("interstitial"); }, {"Click_interstitial"}, {}, nullptr},
        {[](AdsDelegate& d) { d.onAdLeftApplication("video"); }, {"Click_video"}, {}, nullptr},
        {[](AdsDelegate& d) { d.onAdRewarded("video", "coins", 5); }, {}, {}, nullptr},
    };
    int row = 0;
    for (const Case& c : cases) {
        host::AnalyticsSink::get().clear();
        // Cancels what the previous row requested. Otherwise the "fullscreen" load begun by its
        // willDismiss row would still be running in the next row, which expects no unit to be
        // loading.
        plugin().reset();
        c.event(delegate);
        EXPECT_EQ(host::AnalyticsSink::get().names(), c.names) << "row " << row;
        // A row that logged nothing has already failed above; it has no last event to read.
        if (!c.names.empty() && !host::AnalyticsSink::get().events().empty()) {
            EXPECT_EQ(host::AnalyticsSink::get().events().back().params, c.params) << "row " << row;
        }
        for (const char* unit : {"interstitial", "fullscreen", "banner"}) {
            // The null test must come first, because building a std::string from a null pointer is
            // undefined.
            const bool expected = c.cached && std::string(c.cached) == unit;
            EXPECT_EQ(plugin().isLoading(unit), expected) << "row " << row << " unit " << unit;
        }
        ++row;
    }
}

TEST_F(AdsDelegateTest, ClosingAFullscreenAdCachesItAgain) {
    loadNow("fullscreen");
    plugin().show("fullscreen");
    plugin().close();
    // No tick is needed before this check: the delegate asks for the unit from inside close(),
    // when it hears willDismiss. The plug-in must therefore accept a request while it is still
    // dismissing an ad.
    EXPECT_TRUE(plugin().isLoading("fullscreen"));
    plugin().tick(1.0f);
    EXPECT_TRUE(plugin().isAvailable("fullscreen"));
}

// ---- showInterstitial: a screen that was never set up is enough, the member uses no field.

namespace {
struct BareScreen : MainGameScreen {};
} // namespace

TEST_F(AdsDelegateTest, ShowInterstitialShowsALoadedAdOrCachesOne) {
    engine::RefPtr<BareScreen> screen = engine::make<BareScreen>();
    auto& sink = host::AnalyticsSink::get();

    screen->showInterstitial(); // nothing loaded: cache, no ad this time
    // The event is logged for the request itself, whether or not an ad is ready to appear.
    EXPECT_EQ(sink.names(), (std::vector<std::string>{"ShowInterstitial"}));
    EXPECT_EQ(sink.events().back().params, (Params{{"action_name", "Home"}, {"mode_game", "Classic"}}));
    EXPECT_FALSE(plugin().isShowing());
    EXPECT_TRUE(plugin().isLoading("interstitial"));

    plugin().tick(1.0f);
    EXPECT_EQ(sink.names().back(), "ReceiveAd_interstitial");
    AnalyticsManager::setCurrentActionName("Win");
    screen->showInterstitial();
    EXPECT_TRUE(plugin().isShowing());
    // The action name is read at the moment of the request. The last event is still the one from
    // showInterstitial, because the delegate logs nothing when an ad is about to appear.
    EXPECT_EQ(sink.events().back().params.at("action_name"), "Win");

    // Dismissing "interstitial" asks for nothing; the next request caches and shows nothing.
    plugin().close();
    EXPECT_FALSE(plugin().isLoading("interstitial"));
    screen->showInterstitial();
    EXPECT_FALSE(plugin().isShowing());
    EXPECT_TRUE(plugin().isLoading("interstitial"));
}

TEST_F(AdsTest, FollowingTheStageClockLoadsAfterTheDelay) {
    engine::Stage& stage = engine::Stage::get();
    // From here the plug-in's clock moves only through this hook, once per stage frame, and the
    // test never calls tick().
    stage.setFrameHook([] { AdsPlugin::get().followStageTime(); });
    plugin().cache("banner");
    // Thirty frames make 0.5 seconds, half of the load delay. The 32 that follow bring the total
    // to 62 frames, about 1.03 seconds, which leaves two frames to spare for rounding.
    for (int i = 0; i < 30; ++i)
        stage.frame(1.0f / 60);
    EXPECT_FALSE(plugin().isAvailable("banner"));
    for (int i = 0; i < 32; ++i)
        stage.frame(1.0f / 60);
    EXPECT_TRUE(plugin().isAvailable("banner"));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"loaded banner"}));
}

// The game's key hook, through the stage's key path as the window reports keys: with an ad up, Enter
// closes it and no node of the scene hears of it; F11 never reaches the scene.
TEST_F(AdsTest, TheGamesKeyHookGivesTheAdTheKeysFirst) {
    // Presses are stored as positive codes and releases as negative ones, so a single list shows
    // both what arrived and in which order.
    struct Listener : engine::Node {
        std::vector<int> heard;
        bool onKeyPressed(engine::KeyCode key, engine::KeyRepeat) override {
            heard.push_back(static_cast<int>(key));
            return true;
        }
        void onKeyReleased(engine::KeyCode key) override { heard.push_back(-static_cast<int>(key)); }
    };
    engine::Stage& stage = engine::Stage::get();
    stage.setKeyHook(appKeyHook);
    engine::RefPtr<Listener> node = engine::adopt(new Listener);
    node->setKeyboardEnabled(true);
    stage.runningScene()->addChild(node);
    auto strike = [&](engine::KeyCode key) {
        stage.onKeyPressed(key, engine::KeyRepeat::First);
        stage.onKeyReleased(key);
    };

    loadNow("interstitial");
    plugin().show("interstitial");
    // The ad closes on the release, so that release must be held back too. If it slipped through
    // once the ad was gone, the list would hold a lone negative Enter.
    strike(engine::KeyCode::Enter);
    EXPECT_FALSE(plugin().isShowing());
    EXPECT_TRUE(node->heard.empty());
    // No ad is up by now, so it is the game's hook that keeps F11 from the scene, not the ad.
    strike(engine::KeyCode::F11);
    EXPECT_TRUE(node->heard.empty());
    // This also proves that the node does hear keys, which gives the two empty lists above their
    // meaning.
    strike(engine::KeyCode::Enter); // no ad: the scene's
    EXPECT_EQ(node->heard, (std::vector<int>{static_cast<int>(engine::KeyCode::Enter),
                                             -static_cast<int>(engine::KeyCode::Enter)}));
}

// The keys an ad on screen answers: Escape, Enter and Space close it on release; every key pressed
// while it is up stays with it; a key held since before it came up is let go on to the game.
TEST_F(AdsTest, KeysCloseTheAdOnScreenAndStayWithIt) {
    using engine::KeyCode;
    using engine::KeyPhase;
    // With nothing showing, every phase is declined, even for the keys that would close an ad.
    EXPECT_FALSE(plugin().takeKey(KeyCode::Back, KeyPhase::Released)) << "no ad: the key is the game's";
    EXPECT_FALSE(plugin().takeKey(KeyCode::Enter, KeyPhase::Pressed));
    EXPECT_FALSE(plugin().takeKey(KeyCode::Enter, KeyPhase::Released));

    struct Case {
        KeyCode key;
        bool pressedOnAd;
        bool closes;
        bool taken; // the release goes no further
    };
    // Enter and Space close the ad only if they were also pressed on it, so a key held down as the
    // ad appears cannot dismiss it by accident. Back closes it on the release alone. Other keys,
    // such as Left, are taken but leave it up.
    const Case cases[] = {
        {KeyCode::Back, true, true, true},     {KeyCode::Enter, true, true, true},
        {KeyCode::Space, true, true, true},    {KeyCode::Left, true, false, true},
        {KeyCode::P, true, false, true},       {KeyCode::Back, false, true, true}, // the phone's release
        {KeyCode::Enter, false, false, false}, {KeyCode::Space, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        SCOPED_TRACE(c.pressedOnAd ? "pressed on the ad" : "pressed before it");
        if (!c.pressedOnAd) {
            // The press comes before the ad and belongs to the game. For Enter and Space the
            // release is then declined as well, so the game gets both halves of the key stroke.
            EXPECT_FALSE(plugin().takeKey(c.key, KeyPhase::Pressed));
        }
        loadNow("interstitial");
        plugin().show("interstitial");
        ASSERT_TRUE(plugin().isShowing());
        if (c.pressedOnAd) {
            EXPECT_TRUE(plugin().takeKey(c.key, KeyPhase::Pressed));
            EXPECT_TRUE(plugin().takeKey(c.key, KeyPhase::Repeated));
        }
        EXPECT_EQ(plugin().takeKey(c.key, KeyPhase::Released), c.taken);
        EXPECT_EQ(plugin().isShowing(), !c.closes);
        // Rows such as Left leave the ad up. Since only one ad shows at a time, the next row's
        // show() would be ignored and that row would test the old ad with its old key state.
        plugin().close();
    }
}
