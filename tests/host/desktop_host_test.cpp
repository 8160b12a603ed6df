// The host call pattern on the desktop backend, through Native: registered methods, missing ones,
// signatures, and the operations that need no host.
#include "services/Native.h"
#include "services/ServiceStage.h"

#include <banner/BannerAd.h>
#include <bridge/MessageBridge.h>
#include <engine/Log.h>
#include <host/AnalyticsSink.h>
#include <host/DesktopHost.h>
#include <host/Signature.h>

#include <gtest/gtest.h>

namespace {

// Pairs a name and signature with the game's activity class, the way Native looks its methods up.
// Name and signature together identify a method.
host::MethodKey activity(const char* name, const char* signature) {
    return {Native::AppActivityClassName, name, signature};
}

// A desktop host with nothing but the bridge's receiver: every activity method is missing.
host::DesktopHost& installBareHost() {
    auto bare = std::make_unique<host::DesktopHost>();
    // The reference is taken before the move; moving the unique_ptr leaves the object where it is.
    // It stays good until the next host::install, which TearDown makes at the latest.
    host::DesktopHost& ref = *bare;
    host::install(std::move(bare));
    return ref;
}

// Tests that install no host of their own run with the one in place after ServiceStage's SetUp;
// others replace it with installBareHost.
class NativeDesktop : public ServiceStage {
protected:
    // By now the test body's locals are gone, while lambdas registered with [&] still refer to
    // them. Removing the host before the stage is torn down keeps such a lambda from being called.
    void TearDown() override {
        host::install(nullptr);
        ServiceStage::TearDown();
    }
};

} // namespace

TEST(HostSignature, SupportedAndRefusedForms) {
    using K = host::ValueKind;
    struct Case {
        const char* text;
        bool ok;
        std::vector<K> params;
        K result;
    };
    // The accepted forms use boolean, String and, as a result alone, void. The refused rows are
    // near misses: no result, void as a parameter, int, a class other than String, text left over
    // after the result, and a class name without its semicolon.
    const Case cases[] = {
        {"()V", true, {}, K::Void},
        {"()Z", true, {}, K::Boolean},
        {"()Ljava/lang/String;", true, {}, K::String},
        {"(Ljava/lang/String;)V", true, {K::String}, K::Void},
        {"(ZLjava/lang/String;Z)Z", true, {K::Boolean, K::String, K::Boolean}, K::Boolean},
        {"", false, {}, K::Void},
        {"()", false, {}, K::Void},
        {"(V)V", false, {}, K::Void},
        {"()I", false, {}, K::Void},
        {"(Ljava/lang/Object;)V", false, {}, K::Void},
        {"()VV", false, {}, K::Void},
        {"(Ljava/lang/String)V", false, {}, K::Void},
    };
    for (const Case& c : cases) {
        const auto parsed = host::parseSignature(c.text);
        // ASSERT stops the test when the verdict is wrong, so the lines below do not read a
        // missing value. For a signature rightly refused there is nothing more to compare, and the
        // row's params and result are not looked at.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (!parsed) continue;
        EXPECT_EQ(parsed->parameters, c.params) << c.text;
        EXPECT_EQ(parsed->result, c.result) << c.text;
    }
}

TEST_F(NativeDesktop, TheDesktopActivityAnswersEveryHostMethod) {
    engine::LogCapture log;
    EXPECT_FALSE(Native::checkInternetConnection());
    // Native writes the answer of a boolean call as a digit after the method's name, so false is
    // logged as 0.
    EXPECT_TRUE(log.contains("checkInternetConnection 0"));
    EXPECT_FALSE(Native::isReadyContenOfferWall());
    EXPECT_TRUE(log.contains("isReadyContenOfferWall 0"));
    EXPECT_EQ(Native::getVersionName(), VORREL_VERSION);
    Native::gcMemory();
    Native::showTapJoyOfferWall();
    EXPECT_TRUE(log.contains("showTapJoyOfferWall: there is no offer wall on the desktop"));
    Native::goToLinks("https://example.org/page");
    EXPECT_TRUE(log.contains("goToLinks: opening https://example.org/page"));
    // The host screens the address before opening it, and the log line for a refusal differs from
    // the one for an opened link.
    Native::goToLinks("file:///etc/passwd");
    EXPECT_TRUE(log.contains("goToLinks: not a web address, not opened: file:///etc/passwd"));
    EXPECT_FALSE(engine::Stage::get().endRequested());
    Native::destroyGame();
    EXPECT_TRUE(engine::Stage::get().endRequested());
    // No method was reported missing.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("host: no static method"), std::string::npos) << line;
}

TEST_F(NativeDesktop, AHostThatLacksTheMethodsGivesTheDefaultsAndTheLogLines) {
    // Installed before the log capture starts, so the captured lines come from the calls below.
    installBareHost();
    engine::LogCapture log;
    EXPECT_FALSE(Native::checkInternetConnection());
    EXPECT_TRUE(log.contains("checkInternetConnection 0"));
    EXPECT_FALSE(Native::isReadyContenOfferWall());
    EXPECT_TRUE(log.contains("isReadyContenOfferWall 0"));
    // The default follows the kind of result: false for a boolean, empty text for a string.
    EXPECT_EQ(Native::getVersionName(), "");
    // Ending the game is the host method's doing. Without that method the call has no effect, and
    // the stage is not asked to end.
    Native::destroyGame();
    EXPECT_FALSE(engine::Stage::get().endRequested());
    Native::goToLinks("https://example.org");
    Native::gcMemory();
    Native::showTapJoyOfferWall();
    // The line joins class, method and signature as they were looked up, so a method present under
    // another signature can be told from one that is absent.
    EXPECT_TRUE(log.contains("host: no static method " + std::string(Native::AppActivityClassName) +
                             ".getVersionName()Ljava/lang/String;"));
}

TEST_F(NativeDesktop, UntilTheFrontEndInstallsAHostNoMethodIsThereAndNothingIsHandedOn) {
    host::install(nullptr);
    // The sink is shared by the whole process, so events from earlier tests are cleared before the
    // emptiness check below.
    host::AnalyticsSink::get().clear();
    EXPECT_EQ(Native::getVersionName(), "");
    EXPECT_FALSE(Native::checkInternetConnection());
    Native::destroyGame();
    EXPECT_FALSE(engine::Stage::get().endRequested());
    // The bridge reports the failure to its caller; the event is not kept for a host installed
    // later.
    EXPECT_FALSE(bridge::send("LogEventFirebaseWithParameters", {{"event_name", std::string("Touch_New")}}));
    EXPECT_TRUE(host::AnalyticsSink::get().events().empty());
    // Asked last, after the calls above, any of which might have installed a host on demand.
    EXPECT_EQ(host::installed(), nullptr) << "the game never installs a host itself";
}

TEST_F(NativeDesktop, HostResultsPassThroughUnchanged) {
    host::DesktopHost& desktop = installBareHost();
    // The answers differ from the defaults on purpose: true rather than false, and text with an
    // accent and quotes rather than an empty string. A default can therefore not pass for the
    // host's answer.
    desktop.registerMethod(activity("checkInternetConnection", "()Z"),
                           [](const std::vector<host::HostValue>&) -> host::HostValue { return true; });
    desktop.registerMethod(activity("getVersionName", "()Ljava/lang/String;"),
                           [](const std::vector<host::HostValue>&) -> host::HostValue {
                               return std::string("2.1 \xC3\xA9 \"beta\"");
                           });
    std::string link;
    desktop.registerMethod(activity("goToLinks", "(Ljava/lang/String;)V"),
                           [&](const std::vector<host::HostValue>& args) -> host::HostValue {
                               link = std::get<std::string>(args.at(0));
                               return {};
                           });
    engine::LogCapture log;
    EXPECT_TRUE(Native::checkInternetConnection());
    EXPECT_TRUE(log.contains("checkInternetConnection 1"));
    EXPECT_EQ(Native::getVersionName(), "2.1 \xC3\xA9 \"beta\"");
    // The address contains a space, which isOpenableLink refuses. It still arrives, because Native
    // hands the text on as it is and screening is left to the host's own method.
    Native::goToLinks("https://example.org/?q=a b");
    EXPECT_EQ(link, "https://example.org/?q=a b");
}

TEST_F(NativeDesktop, AMethodUnderAnotherSignatureOrWithTheWrongResultIsMissing) {
    host::DesktopHost& desktop = installBareHost();
    int calls = 0;
    // Same name, other signature: the game's "()Z" lookup does not find it.
    desktop.registerMethod(activity("checkInternetConnection", "()V"),
                           [&](const std::vector<host::HostValue>&) -> host::HostValue {
                               ++calls;
                               return {};
                           });
    // Registered as boolean but answering text: treated as no answer.
    desktop.registerMethod(
        activity("isReadyContenOfferWall", "()Z"),
        [](const std::vector<host::HostValue>&) -> host::HostValue { return std::string("yes"); });
    // The lookup includes the signature, so the method registered as ()V is passed over, its
    // counter stays at 0 and the caller gets the default.
    EXPECT_FALSE(Native::checkInternetConnection());
    EXPECT_EQ(calls, 0);
    // The registered method does run, but its text does not match the Z in the signature, so the
    // result is discarded and false returned.
    EXPECT_FALSE(Native::isReadyContenOfferWall());
    // An int parameter is not among the supported forms, so registration itself is refused and no
    // lookup could find x.
    EXPECT_FALSE(desktop.registerMethod(
        activity("x", "(I)V"), [](const std::vector<host::HostValue>&) { return host::HostValue{}; }));
    // Arguments must fit the signature.
    EXPECT_FALSE(desktop.callStatic(activity("checkInternetConnection", "()V"), {std::string("extra")}));
    EXPECT_EQ(calls, 0);
}

TEST_F(NativeDesktop, OperationsWithoutAHostCall) {
    engine::LogCapture log;
    EXPECT_FALSE(Native::checkAdLoaded());
    EXPECT_TRUE(log.contains("checkAdLoaded 0"));
    EXPECT_FALSE(Native::checkBannerAdLoaded());
    EXPECT_TRUE(log.contains("checkBannerAdLoaded 0"));

    Native::showBannerAd();
    EXPECT_TRUE(banner::isShown());
    EXPECT_EQ(banner::position(), 0);
    EXPECT_TRUE(log.contains("banner: shown at position 0 (bottom edge)"));
    EXPECT_TRUE(log.contains("showBannerAd"));
    // Showing a banner that is already up is recorded again rather than merged with the first,
    // hence the two entries for position 0.
    Native::showBannerAd();
    EXPECT_EQ(banner::shownPositions(), (std::vector<int>{0, 0}));

    Native::rateGame();
    // rateGame opens a fixed address, so that address has to satisfy the same rule as links from
    // elsewhere.
    EXPECT_TRUE(host::isOpenableLink(Native::StoreUrl)) << Native::StoreUrl;
    EXPECT_TRUE(log.contains(std::string("rateGame: opening ") + VORREL_STORE_URL));

    // The four calls below must do nothing at all, and an unchanged number of log lines is the
    // sign of it. Even hideBannerAdmob leaves the banner from above on screen.
    const size_t before = log.lines().size();
    Native::showFullAdsmob();
    Native::loadFullAdsmob();
    Native::loadBannerAdmob();
    Native::hideBannerAdmob();
    EXPECT_EQ(log.lines().size(), before);
    EXPECT_TRUE(banner::isShown());
    EXPECT_TRUE(host::AnalyticsSink::get().events().empty());
}

TEST(DesktopHostLinks, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme is compared with its case, so HTTPS in capitals is refused. A right scheme is not
    // enough either: a space or a line break in the rest of the address refuses it.
    const Case cases[] = {
        {"https://example.org/a?b=c", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"", false},
        {"HTTPS://EXAMPLE.ORG", false},
        {"ftp://example.org", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::isOpenableLink(c.url), c.openable) << c.url;
}
