// The game's listener for the ad plug-in: ad events become analytics events, and the
// "fullscreen" unit is cached again as it closes.
#pragma once

#include <ads/AdsListener.h>

class AdsDelegate : public ads::AdsListener {
public:
    void onAdLoaded(const std::string& unit) override;
    void onAdFailedToLoad(const std::string& unit, const std::string& error) override;
    void onAdWillPresent(const std::string& unit) override;
    void onAdDismissed(const std::string& unit) override;
    void onAdWillDismiss(const std::string& unit) override;
    void onAdLeftApplication(const std::string& unit) override;
    void onAdRewarded(const std::string& unit, const std::string& currency, double amount) override;
};
