// AdsDelegate: what each ad event means for analytics.
#include "services/AdsDelegate.h"

#include "services/AnalyticsManager.h"

#include <ads/AdsPlugin.h>
#include <engine/Log.h>

// Translates ad events into analytics events, mostly by adding the unit's name to a prefix.
// Closing the full-screen ad also requests the next one, and the handlers with empty bodies ignore
// their events.
void AdsDelegate::onAdLoaded(const std::string& unit) {
    AnalyticsManager::logEvent(engine::format("ReceiveAd_%s", unit.c_str()));
}

void AdsDelegate::onAdFailedToLoad(const std::string& unit, const std::string& error) {
    AnalyticsManager::logEventWithParameters(engine::format("FailReceiveAd_%s", unit.c_str()),
                                             EventParams{{"LoadAdsError", error}});
}

void AdsDelegate::onAdWillPresent(const std::string&) {}

void AdsDelegate::onAdDismissed(const std::string&) {}

void AdsDelegate::onAdWillDismiss(const std::string& unit) {
    // Requested as the ad closes, to have the next one on its way before it is needed.
    if (unit == "fullscreen") ads::AdsPlugin::get().cache("fullscreen");
}

void AdsDelegate::onAdLeftApplication(const std::string& unit) {
    // Two units have fixed event names; another, say "video", gives "Click_video".
    if (unit == "banner")
        AnalyticsManager::logEvent("ClickBanner");
    else if (unit == "fullscreen")
        AnalyticsManager::logInterstitialAdsEvent("ClickInterstitial", "Google", false, 0);
    else
        AnalyticsManager::logEvent(engine::format("Click_%s", unit.c_str()));
}

void AdsDelegate::onAdRewarded(const std::string&, const std::string&, double) {}
