/*
 * Hands game code the installed ad and analytics implementations, or one shared fallback that
 * serves both interfaces. The fallback declines every advert and cross promotion but still runs
 * the completions it is given, so a game flow waiting on one carries on.
 */
#include "platform/sdk/Sdk.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform::sdk {

namespace {

// Completions come on the next frame, as a real SDK's do; without an engine there is no
// later frame to wait for.
void Later(std::function<void()> fn) {
    // With no engine the completion runs inside the caller's own request, so callers must be ready
    // for it before they ask.
    if (auto* e = Engine::TryGet())
        e->PostToMainThread(std::move(fn));
    else
        fn();
}

class QuietSdk final : public AdsAnalyticsSdk, public AnalyticsSdk {
public:
    std::optional<std::string> GetCohort() override { return std::nullopt; }
    std::vector<std::string> GetABTests() override { return {}; }
    void GameStarted(const std::string& level) override { log::Debug("SDK (none): game started " + level); }
    void GameFinished(bool completed, float, const std::string& level) override {
        log::Debug(Str("SDK (none): game finished ", level, completed ? " completed" : " failed"));
    }
    void CustomEvent(const std::string& name, const std::map<std::string, std::string>&) override {
        log::Debug("SDK (none): event " + name);
    }
    bool IsInterstitialAvailable() override { return false; }
    void ShowInterstitial(std::function<void()> onComplete, bool, const std::string&) override {
        // The test comes first because calling an empty std::function throws.
        if (onComplete) Later(std::move(onComplete));
    }
    void SetInterstitialDisplayConditions(float, float, int, float) override {}
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string&) override {
        // The false means not watched, so no reward is due. The lambda binds it because Later
        // takes a function without arguments.
        if (onComplete) Later([onComplete = std::move(onComplete)] { onComplete(false); });
    }
    EventHandle SubscribeRewardedVideoLoaded(std::function<void(bool)> handler) override {
        // A handle belongs to this object's event. One taken before Use installs an implementation
        // must be given back here, not to whatever Ads() returns later.
        return loaded_.Subscribe(std::move(handler));
    }
    void UnsubscribeRewardedVideoLoaded(EventHandle h) override { loaded_.Unsubscribe(h); }
    void ShowCrossPromo(std::function<void(const CrossPromoAsset&)>,
                        std::function<void(CrossPromoFailure)> onFail) override {
        if (onFail) Later([onFail = std::move(onFail)] { onFail(CrossPromoFailure::NotAvailable); });
    }
    void ShowPrivacySettings(std::function<void()> onClosed) override {
        if (onClosed) Later(std::move(onClosed));
    }
    void DesignEvent(const std::string& name) override { log::Debug("SDK (none): design event " + name); }

private:
    Event<bool> loaded_;
};

QuietSdk& Quiet() {
    static QuietSdk q;
    return q;
}
// Borrowed pointers: nothing here deletes them, so an installed object must outlive its use or be
// replaced through Use first.
AdsAnalyticsSdk* g_ads = nullptr;
AnalyticsSdk* g_analytics = nullptr;

}  // namespace

// Either pointer may be null, and each falls back separately: Use(&ads, nullptr) keeps the quiet
// analytics.
void Sdk::Use(AdsAnalyticsSdk* ads, AnalyticsSdk* analytics) {
    g_ads = ads;
    g_analytics = analytics;
}
AdsAnalyticsSdk& Sdk::Ads() {
    return g_ads ? *g_ads : Quiet();
}
AnalyticsSdk& Sdk::Analytics() {
    return g_analytics ? *g_analytics : Quiet();
}

}  // namespace platform::sdk
