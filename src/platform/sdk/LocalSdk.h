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
    // headless they close on the next frame as `ads` says.
    bool windowed = false;
    float advertSeconds = 5;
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

    void OnInput() override;
    void OnShutdown() override;

private:
    double Now() const;
    void Present(Panel panel);
    void Finish(Panel panel, bool watched);
    void Journal(const std::string& jsonLine);
    void Draw();

    LocalSdkSettings settings_;
    InterstitialPacing pacing_;
    std::vector<Panel> panels_;
    std::vector<std::pair<Panel, bool>> pendingHeadless_;
    Event<bool> rewardedLoaded_;
    int interstitialsShown_ = 0;
    std::vector<std::string> advertsShown_;
    int drawLayer_ = 0;
    bool journalWarned_ = false;
};

}  // namespace platform::sdk
