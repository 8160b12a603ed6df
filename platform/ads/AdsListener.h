// What the ad plug-in reports, in the listener's slot order.
#pragma once

#include <string>

namespace ads {

// Receives an ad unit's events, each carrying the unit's name. AdsPlugin delivers load results
// from tick(), and calls the presenting, dismissing and leaving methods directly as they happen.
class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void onAdLoaded(const std::string& unit) = 0;
    virtual void onAdFailedToLoad(const std::string& unit, const std::string& error) = 0;
    virtual void onAdWillPresent(const std::string& unit) = 0;
    virtual void onAdDismissed(const std::string& unit) = 0;
    // Comes before onAdDismissed, while the placeholder is still up.
    virtual void onAdWillDismiss(const std::string& unit) = 0;
    virtual void onAdLeftApplication(const std::string& unit) = 0;
    virtual void onAdRewarded(const std::string& unit, const std::string& currency, double amount) = 0;
};

} // namespace ads
