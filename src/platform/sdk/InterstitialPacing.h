#pragma once

namespace platform::sdk {

// The display conditions of interstitials. Times are seconds on one clock; a
// negative delay switches its rule off, gamesBetween <= 0 likewise.
class InterstitialPacing {
public:
    void SetConditions(float delayFirst, float delayBetween, int gamesBetween, float delayAfterRewarded);
    void Start(double now) { start_ = now; }

    // No interstitial before delayFirst; then one when delayBetween has passed since
    // the last, or earlier once gamesBetween games were played since it; never within
    // delayAfterRewarded of a rewarded video.
    bool Allowed(double now) const;

    void OnGameStarted() { ++gamesSince_; }
    void OnInterstitialClosed(double now);
    void OnRewardedClosed(double now) { lastRewarded_ = now; }

    int gamesSinceLast() const { return gamesSince_; }

private:
    float delayFirst_ = 0, delayBetween_ = 0, delayAfterRewarded_ = -1;
    int gamesBetween_ = 0;
    double start_ = 0;
    double lastShown_ = -1;
    double lastRewarded_ = -1;
    int gamesSince_ = 0;
};

}  // namespace platform::sdk
