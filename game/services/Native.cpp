// Native: host calls by class path, name and signature, with the defaults of a missing method.
#include "services/Native.h"

#include <banner/BannerAd.h>
#include <engine/Log.h>
#include <engine/Stage.h>
#include <host/Host.h>

namespace {

// Forwards the game's requests to static methods of the host activity and turns their optional
// replies into plain values. callHost makes these calls, callBool reads the yes-or-no replies, and
// requests without a result drop the reply. The store page and the banner use the engine backend
// and the banner library instead.
std::optional<host::HostValue> callHost(const char* method, const char* signature,
                                        std::vector<host::HostValue> args = {}) {
    return Native::host().callStatic({Native::AppActivityClassName, method, signature}, args);
}

// In JNI notation "()Z" takes no arguments and returns a boolean. No reply, or one of another
// type, counts as false.
bool callBool(const char* method) {
    const auto result = callHost(method, "()Z");
    return result && std::holds_alternative<bool>(*result) && std::get<bool>(*result);
}

} // namespace

// Looked up on each call, so a newly installed host serves the next request.
host::Host& Native::host() { return host::current(); }

void Native::goToLinks(const char* url) {
    // A std::string must not be built from a null pointer, hence the substitute.
    callHost("goToLinks", "(Ljava/lang/String;)V", {std::string(url ? url : "")});
}

bool Native::checkInternetConnection() {
    const bool connected = callBool("checkInternetConnection");
    engine::log("checkInternetConnection %i", connected ? 1 : 0);
    return connected;
}

void Native::destroyGame() { callHost("destroyGame", "()V"); }

void Native::gcMemory() { callHost("gcMemory", "()V"); }

std::string Native::getVersionName() {
    const auto result = callHost("getVersionName", "()Ljava/lang/String;");
    // The type is checked first because std::get throws on a mismatch.
    if (result && std::holds_alternative<std::string>(*result)) return std::get<std::string>(*result);
    return "";
}

void Native::showTapJoyOfferWall() { callHost("showTapJoyOfferWall", "()V"); }

bool Native::isReadyContenOfferWall() {
    const bool ready = callBool("isReadyContenOfferWall");
    engine::log("isReadyContenOfferWall %i", ready ? 1 : 0);
    return ready;
}

void Native::rateGame() {
    engine::log("rateGame: opening %s", StoreUrl);
    // Without a stage there is no backend to open the page, and the call ends with the log line.
    if (engine::Stage::exists()) engine::Stage::get().backend().openUrl(StoreUrl);
}

void Native::showBannerAd() {
    banner::show(0);
    engine::log("showBannerAd");
}

void Native::showFullAdsmob() {}
void Native::loadFullAdsmob() {}
void Native::loadBannerAdmob() {}
void Native::hideBannerAdmob() {}

// A fixed answer: code that shows an ad only after this check skips it.
bool Native::checkAdLoaded() {
    engine::log("checkAdLoaded %i", 0);
    return false;
}

bool Native::checkBannerAdLoaded() {
    engine::log("checkBannerAdLoaded %i", 0);
    return false;
}
