// Everything the game asks of the host side outside the engine: static host methods, the store
// page, the banner ad, and the operations that have nothing to do on this platform.
#pragma once

#include <string>

namespace host {
class Host;
}

class Native {
public:
    // JNI path of the host activity class (a build setting).
    static constexpr const char* AppActivityClassName = VORREL_HOST_CLASS;
    // The game's page in the app store (a build setting).
    static constexpr const char* StoreUrl = VORREL_STORE_URL;

    static void goToLinks(const char* url);
    static bool checkInternetConnection();
    static void destroyGame();
    static void gcMemory();
    static std::string getVersionName();
    static void showTapJoyOfferWall();
    static bool isReadyContenOfferWall();

    static void rateGame();
    static void showBannerAd();
    static void showFullAdsmob();
    static void loadFullAdsmob();
    static void loadBannerAdmob();
    static void hideBannerAdmob();
    static bool checkAdLoaded();
    static bool checkBannerAdLoaded();

    // The host every call goes to: the one the front end installed (with the activity's methods
    // under AppActivityClassName), or, before that, one that has no methods.
    static host::Host& host();
};
