/*
 * Decides from the caller's clock and a count of games whether an interstitial may show now.
 */
#include "platform/sdk/InterstitialPacing.h"

namespace platform::sdk {

void InterstitialPacing::SetConditions(float delayFirst, float delayBetween, int gamesBetween,
                                       float delayAfterRewarded) {
    delayFirst_ = delayFirst;
    delayBetween_ = delayBetween;
    gamesBetween_ = gamesBetween;
    delayAfterRewarded_ = delayAfterRewarded;
}

bool InterstitialPacing::Allowed(double now) const {
    if (delayFirst_ >= 0 && now - start_ < delayFirst_) return false;
    if (delayAfterRewarded_ >= 0 && lastRewarded_ >= 0 && now - lastRewarded_ < delayAfterRewarded_)
        return false;
    // Negative means none has closed yet, so the rules between adverts don't apply.
    if (lastShown_ < 0) return true;
    if (delayBetween_ < 0 || now - lastShown_ >= delayBetween_) return true;
    // With a delay of 60 and 3 games, 20 seconds is enough once 3 games have started.
    return gamesBetween_ > 0 && gamesSince_ >= gamesBetween_;
}

void InterstitialPacing::OnInterstitialClosed(double now) {
    lastShown_ = now;
    gamesSince_ = 0;
}

}  // namespace platform::sdk
