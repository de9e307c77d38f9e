#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace platform::sdk {

// What the publisher's cross-promotion showed.
struct CrossPromoAsset {
    std::string id;
    std::string title;
};
enum class CrossPromoFailure { NotAvailable, Closed };

// The advertising-and-analytics SDK as the game calls it. A vendor SDK implements
// this; every callback arrives on the main thread, on a frame after the request
// that asked for it, never inside the request.
class AdsAnalyticsSdk {
public:
    virtual ~AdsAnalyticsSdk() = default;

    // Player cohort (nothing when the player has none) and the A/B test names.
    virtual std::optional<std::string> GetCohort() = 0;
    virtual std::vector<std::string> GetABTests() = 0;

    // Progression and custom events.
    virtual void GameStarted(const std::string& level) = 0;
    virtual void GameFinished(bool completed, float score, const std::string& level) = 0;
    virtual void CustomEvent(const std::string& name,
                             const std::map<std::string, std::string>& properties) = 0;

    // Interstitials. Available says whether one would be shown now (the pacing
    // included). Show calls onComplete once: when the advert has closed, or on the
    // next frame when none can be shown now.
    virtual bool IsInterstitialAvailable() = 0;
    virtual void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions,
                                  const std::string& placement) = 0;
    // Seconds (a negative value switches that rule off) and a count of games.
    virtual void SetInterstitialDisplayConditions(float delayFirst, float delayBetween, int gamesBetween,
                                                  float delayAfterRewarded) = 0;

    // Rewarded videos: onComplete(watched) once when the video closes (false on the
    // next frame when none is available). The loaded notification tells of every
    // change of availability: true when a video has loaded, false when it is used up
    // or its load failed.
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo(std::function<void(bool watched)> onComplete,
                                   const std::string& placement) = 0;
    virtual EventHandle SubscribeRewardedVideoLoaded(std::function<void(bool available)> handler) = 0;
    virtual void UnsubscribeRewardedVideoLoaded(EventHandle handle) = 0;

    virtual void ShowCrossPromo(std::function<void(const CrossPromoAsset&)> onSuccess,
                                std::function<void(CrossPromoFailure)> onFail) = 0;
    virtual void ShowPrivacySettings(std::function<void()> onClosed) = 0;
};

}  // namespace platform::sdk
