#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdk/AdsAnalyticsSdk.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/InterstitialPacing.h"

namespace platform::sdk {

enum class AdsMode { Watch, Skip, None };
bool ParseAdsMode(const std::string& text, AdsMode& out);

struct LocalSdkSettings {
    std::optional<std::string> cohort;
    std::vector<std::string> abTests;
    AdsMode ads = AdsMode::Watch;
    // In a window adverts and panels are shown and closed by the player;
    // headless they close on the next frame as `ads` says. Completions never run
    // inside the request that asked for them.
    bool windowed = false;
    float advertSeconds = 5;
    // Real seconds after a rewarded video closes before the next one has loaded (0: the next frame).
    float rewardedReloadSeconds = 0;
    bool ignorePacing = false;            // developer aid: every interstitial asked for is shown
    std::filesystem::path analyticsFile;  // JSON lines; empty: events are only logged
};

// The local stand-in for both SDKs.
class LocalSdk final : public EngineSystem, public AdsAnalyticsSdk, public AnalyticsSdk {
public:
    enum class PanelKind { Interstitial, Rewarded, Privacy, CrossPromo };
    struct Panel {
        PanelKind kind;
        std::string placement;
        float remaining = 0;  // countdown in real seconds
        std::function<void(bool watched)> done;
    };

    explicit LocalSdk(LocalSdkSettings settings);
    ~LocalSdk() override;

    std::optional<std::string> GetCohort() override { return settings_.cohort; }
    std::vector<std::string> GetABTests() override { return settings_.abTests; }
    void GameStarted(const std::string& level) override;
    void GameFinished(bool completed, float score, const std::string& level) override;
    void CustomEvent(const std::string& name, const std::map<std::string, std::string>& properties) override;
    bool IsInterstitialAvailable() override;
    void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions,
                          const std::string& placement) override;
    void SetInterstitialDisplayConditions(float delayFirst, float delayBetween, int gamesBetween,
                                          float delayAfterRewarded) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& placement) override;
    EventHandle SubscribeRewardedVideoLoaded(std::function<void(bool)> handler) override;
    void UnsubscribeRewardedVideoLoaded(EventHandle handle) override;
    void ShowCrossPromo(std::function<void(const CrossPromoAsset&)> onSuccess,
                        std::function<void(CrossPromoFailure)> onFail) override;
    void ShowPrivacySettings(std::function<void()> onClosed) override;
    void DesignEvent(const std::string& name) override;

    // The panel on screen (windowed), or null.
    const Panel* panel() const { return panels_.empty() ? nullptr : &panels_.front(); }
    // The panel's close control: before the countdown ends an advert counts as not watched.
    void ClosePanel();
    int interstitialsShown() const { return interstitialsShown_; }
    // Placements of the adverts (interstitial and rewarded) put on screen, in order.
    const std::vector<std::string>& advertsShown() const { return advertsShown_; }
    const InterstitialPacing& pacing() const { return pacing_; }
    // Developer and test aid: a rewarded video finished loading (true) or failed to (false).
    // Subscribers of the loaded notification hear of every change of availability.
    void SetRewardedVideoLoaded(bool loaded);

    SystemPhase phase() const override { return SystemPhase::InputEvents; }
    void OnInput() override;
    void OnShutdown() override;

private:
    double Now() const;
    int Frame() const;
    // Runs `fn` in the first OnInput of a later frame: callers never see their
    // completion inside their own request, as with a real SDK.
    void Later(std::function<void()> fn);
    void RunDue();
    bool RewardedAvailable() const;
    bool InterstitialAllowedNow() const;
    // Raises the loaded notification when availability differs from the last one raised.
    void NotifyRewardedAvailability();
    void Present(Panel panel);
    void Finish(Panel panel, bool watched);
    void Journal(const std::string& jsonLine);
    void Draw();

    LocalSdkSettings settings_;
    InterstitialPacing pacing_;
    std::vector<Panel> panels_;
    // A full-screen advert holds the game still, as a phone pauses the app under one;
    // the scale from before the first panel comes back when the last one closes.
    float heldTimeScale_ = -1;
    struct Deferred {
        int frame;  // the frame it was asked for in
        std::function<void()> fn;
    };
    std::vector<Deferred> deferred_, due_;
    Event<bool> rewardedLoaded_;
    bool rewardedReady_ = false;     // a video has loaded and is not yet shown
    bool rewardedOnScreen_ = false;  // a rewarded video is showing
    int lastNotified_ = -1;          // availability last told to subscribers; -1: not told yet
    double reloadAt_ = -1;           // real time the next video has loaded; -1: none loading
    int interstitialsShown_ = 0;
    std::vector<std::string> advertsShown_;
    int drawLayer_ = 0;
    bool journalWarned_ = false;
};

}  // namespace platform::sdk
