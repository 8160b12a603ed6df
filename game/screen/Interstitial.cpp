// MainGameScreen::showInterstitial: the one place the game asks for an interstitial ad.
#include "screen/MainGameScreen.h"
#include "services/AnalyticsManager.h"

#include <ads/AdsPlugin.h>

void MainGameScreen::showInterstitial() {
    AnalyticsManager::logInterstitialAdsEvent("ShowInterstitial", "Google", false, 0);
    ads::AdsPlugin& plugin = ads::AdsPlugin::get();
    if (plugin.isAvailable("interstitial"))
        plugin.show("interstitial");
    else
        plugin.cache("interstitial");
}
