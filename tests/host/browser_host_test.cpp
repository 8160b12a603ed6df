// The browser host through the game's own calls: each activity method and the bridge's events
// reach the page's functions, with the same refusals as the other hosts.
#include "services/AnalyticsManager.h"
#include "services/Native.h"
#include "services/ServiceStage.h"

#include <host/browser/BrowserHost.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// What the page was asked to do, kept outside the page object because the host owns that one and
// the test has no access to it once it is handed over.
struct PageRecord {
    std::vector<std::string> events, links;
    std::string version = "7.3-web";
};

// Stands where the real page's functions would be: it notes events and links in order and answers
// the version from the record.
class RecordingPage : public host::PageCalls {
public:
    explicit RecordingPage(PageRecord& record) : record_(record) {}
    void analyticsEvent(const std::string& json) override { record_.events.push_back(json); }
    void openLink(const std::string& url) override { record_.links.push_back(url); }
    std::string versionText() override { return record_.version; }

private:
    // Held by reference, so the record has to outlive the host. It does, because TearDown removes
    // the host before the fixture's members are destroyed.
    PageRecord& record_;
};

class BrowserHostTest : public ServiceStage {
protected:
    // The base goes first and the browser host is installed after it, so the game's calls reach
    // this host. TearDown undoes the two in reverse.
    void SetUp() override {
        ServiceStage::SetUp();
        host::install(std::make_unique<host::BrowserHost>(Native::AppActivityClassName,
                                                          std::make_unique<RecordingPage>(page)));
    }
    void TearDown() override {
        host::install(nullptr);
        ServiceStage::TearDown();
    }
    PageRecord page;
};

} // namespace

TEST_F(BrowserHostTest, ActivityMethodsReachThePage) {
    EXPECT_EQ(Native::getVersionName(), "7.3-web");
    EXPECT_FALSE(Native::checkInternetConnection());
    EXPECT_FALSE(Native::isReadyContenOfferWall());
    // Neither of these two calls leaves a trace in the record; the test asks just that they
    // return.
    Native::gcMemory();
    Native::showTapJoyOfferWall();

    // Three links go in and one comes out: the javascript and file addresses are dropped before
    // the page's openLink is called.
    Native::goToLinks("https://example.org/page?a=1");
    Native::goToLinks("javascript:alert(1)");
    Native::goToLinks("file:///etc/passwd");
    EXPECT_EQ(page.links, std::vector<std::string>{"https://example.org/page?a=1"});

    // Checking the flag before the call shows that destroyGame is what set it.
    EXPECT_FALSE(engine::Stage::get().endRequested());
    Native::destroyGame();
    EXPECT_TRUE(engine::Stage::get().endRequested());
}

TEST_F(BrowserHostTest, AnalyticsEventsArriveAsJsonObjects) {
    AnalyticsManager::logEvent("Touch_Ready");
    // The event name and the parameters end up in one flat object, without the bridge's
    // calling_method_name wrapper. Comparing after parsing means the quotes and the accent are
    // checked as text, whatever way they were escaped.
    AnalyticsManager::logEventWithParameters("ShowInterstitial",
                                             {{"mode_game", "Classic"}, {"note", "é \"q\""}});
    ASSERT_EQ(page.events.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(page.events[0]), (nlohmann::json{{"event_name", "Touch_Ready"}}));
    const nlohmann::json withParams = nlohmann::json::parse(page.events[1]);
    EXPECT_EQ(withParams["event_name"], "ShowInterstitial");
    EXPECT_EQ(withParams["mode_game"], "Classic");
    EXPECT_EQ(withParams["note"], "é \"q\"");
}

TEST_F(BrowserHostTest, CallsThatDoNotFitAreMissingAndReachNothing) {
    host::Host& h = host::current();
    const std::string activity = Native::AppActivityClassName;
    // Two different refusals: first the argument fits the signature but goToLinks does not exist
    // in that form, then the signature is right but a boolean is given where it asks for text.
    EXPECT_FALSE(h.callStatic({activity, "goToLinks", "(Z)V"}, {true}));
    EXPECT_FALSE(h.callStatic({activity, "goToLinks", "(Ljava/lang/String;)V"}, {true}));
    EXPECT_FALSE(h.callStatic({activity, "noSuchMethod", "()V"}, {}));
    EXPECT_FALSE(h.callStatic({"com/other/Activity", "getVersionName", "()Ljava/lang/String;"}, {}));
    // The bridge's receiver takes only messages; one without an event name is no event.
    const host::MethodKey receiver{"com/vorrel/bridge/MessageBridge", "onMessage", "(Ljava/lang/String;)V"};
    // These three calls count as made, since the receiver exists and accepts a string. What the
    // text says decides whether an event follows: here it is not JSON, has no event_name, or names
    // another method.
    EXPECT_TRUE(h.callStatic(receiver, {std::string("not json")}));
    EXPECT_TRUE(
        h.callStatic(receiver, {std::string(R"({"calling_method_name":"LogEventFirebaseWithParameters",)"
                                            R"("calling_method_params":{"mode_game":"Classic"}})")}));
    EXPECT_TRUE(h.callStatic(receiver,
                             {std::string(R"({"calling_method_name":"Other","calling_method_params":{}})")}));
    // Covers the whole test: neither the refused links nor the ignored messages left anything with
    // the page.
    EXPECT_TRUE(page.events.empty());
    EXPECT_TRUE(page.links.empty());
}
