#include "platform/sdk/LocalSdk.h"

#include <imgui.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/render/ImGuiLayers.h"

namespace platform::sdk {

using nlohmann::json;

bool ParseAdsMode(const std::string& text, AdsMode& out) {
    if (text == "watch")
        out = AdsMode::Watch;
    else if (text == "skip")
        out = AdsMode::Skip;
    else if (text == "none")
        out = AdsMode::None;
    else
        return false;
    return true;
}

LocalSdk::LocalSdk(LocalSdkSettings settings) : settings_(std::move(settings)) {
    pacing_.Start(Now());
    if (settings_.windowed) drawLayer_ = render::AddImGuiLayer(900, [this] { Draw(); });
}

LocalSdk::~LocalSdk() {
    OnShutdown();
}

void LocalSdk::OnShutdown() {
    if (drawLayer_) render::RemoveImGuiLayer(drawLayer_);
    drawLayer_ = 0;
}

double LocalSdk::Now() const {
    // Real time: adverts run while the game's time scale is 0.
    auto* e = Engine::TryGet();
    return e ? e->time().realtimeSinceStartup() : 0.0;
}

void LocalSdk::Journal(const std::string& line) {
    if (settings_.analyticsFile.empty()) return;
    // One append per event: a crash can only cut the last line short.
    std::ofstream out(settings_.analyticsFile, std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    if (!out && !journalWarned_) {
        journalWarned_ = true;
        log::Error("SDK: cannot append to " + settings_.analyticsFile.string());
    }
}

void LocalSdk::GameStarted(const std::string& level) {
    pacing_.OnGameStarted();
    log::Info("SDK: progression start " + level);
    Journal(json{{"kind", "progression"}, {"status", "start"}, {"level", level}}.dump());
}

void LocalSdk::GameFinished(bool completed, float score, const std::string& level) {
    log::Info(Str("SDK: progression ", completed ? "complete " : "fail ", level));
    Journal(json{
        {"kind", "progression"},
        {"status", completed ? "complete" : "fail"},
        {"level", level},
        {"score",
         score}}.dump());
}

void LocalSdk::CustomEvent(const std::string& name, const std::map<std::string, std::string>& properties) {
    log::Info("SDK: custom event " + name);
    Journal(json{{"kind", "custom"}, {"name", name}, {"properties", properties}}.dump());
}

void LocalSdk::DesignEvent(const std::string& name) {
    log::Info("SDK: design event " + name);
    Journal(json{{"kind", "design"}, {"name", name}}.dump());
}

bool LocalSdk::IsInterstitialAvailable() {
    return settings_.ads != AdsMode::None;
}

void LocalSdk::SetInterstitialDisplayConditions(float delayFirst, float delayBetween, int gamesBetween,
                                                float delayAfterRewarded) {
    pacing_.SetConditions(delayFirst, delayBetween, gamesBetween, delayAfterRewarded);
}

void LocalSdk::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions,
                                const std::string& placement) {
    if (!IsInterstitialAvailable() || (!ignoreConditions && !pacing_.Allowed(Now()))) {
        log::Info("SDK: interstitial " + placement + " not shown now");
        if (onComplete) onComplete();
        return;
    }
    ++interstitialsShown_;
    Panel p{PanelKind::Interstitial, placement, settings_.advertSeconds,
            [onComplete = std::move(onComplete)](bool) {
                if (onComplete) onComplete();
            }};
    Present(std::move(p));
}

bool LocalSdk::IsRewardedVideoAvailable() {
    return settings_.ads != AdsMode::None;
}

void LocalSdk::ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& placement) {
    if (!IsRewardedVideoAvailable()) {
        if (onComplete) onComplete(false);
        return;
    }
    Present(Panel{PanelKind::Rewarded, placement, settings_.advertSeconds, std::move(onComplete)});
}

EventHandle LocalSdk::SubscribeRewardedVideoLoaded(std::function<void(bool)> handler) {
    return rewardedLoaded_.Subscribe(std::move(handler));
}
void LocalSdk::UnsubscribeRewardedVideoLoaded(EventHandle handle) {
    rewardedLoaded_.Unsubscribe(handle);
}

void LocalSdk::ShowCrossPromo(std::function<void(const CrossPromoAsset&)> onSuccess,
                              std::function<void(CrossPromoFailure)> onFail) {
    Present(Panel{PanelKind::CrossPromo, "CrossPromo", 0,
                  [onSuccess = std::move(onSuccess), onFail = std::move(onFail)](bool shown) {
                      if (shown && onSuccess) onSuccess(CrossPromoAsset{"local-crosspromo", "More games"});
                      if (!shown && onFail) onFail(CrossPromoFailure::NotAvailable);
                  }});
}

void LocalSdk::ShowPrivacySettings(std::function<void()> onClosed) {
    Present(Panel{PanelKind::Privacy, "Privacy", 0, [onClosed = std::move(onClosed)](bool) {
                      if (onClosed) onClosed();
                  }});
}

void LocalSdk::Present(Panel panel) {
    if (settings_.windowed) {
        panels_.push_back(std::move(panel));
        return;
    }
    bool watched = settings_.ads == AdsMode::Watch;
    if (panel.kind == PanelKind::Privacy || panel.kind == PanelKind::CrossPromo) watched = true;
    pendingHeadless_.emplace_back(std::move(panel), watched);
}

void LocalSdk::Finish(Panel panel, bool watched) {
    const char* kind = panel.kind == PanelKind::Interstitial ? "interstitial"
                       : panel.kind == PanelKind::Rewarded   ? "rewarded"
                       : panel.kind == PanelKind::Privacy    ? "privacy"
                                                             : "crosspromo";
    if (panel.kind == PanelKind::Interstitial || panel.kind == PanelKind::Rewarded) {
        log::Info(Str("SDK: ", kind, " ", panel.placement, watched ? " watched" : " closed early"));
        Journal(json{{"kind", "ad"}, {"format", kind}, {"placement", panel.placement}, {"watched", watched}}
                    .dump());
    }
    if (panel.kind == PanelKind::Interstitial) pacing_.OnInterstitialClosed(Now());
    if (panel.kind == PanelKind::Rewarded) pacing_.OnRewardedClosed(Now());
    if (panel.done) panel.done(watched);
}

void LocalSdk::ClosePanel() {
    if (panels_.empty()) return;
    Panel p = std::move(panels_.front());
    panels_.erase(panels_.begin());
    bool watched = p.kind == PanelKind::Privacy || p.kind == PanelKind::CrossPromo || p.remaining <= 0;
    Finish(std::move(p), watched);
}

void LocalSdk::OnInput() {
    // Headless outcomes arrive one frame after the request, as a real SDK's would.
    if (!pendingHeadless_.empty()) {
        auto due = std::move(pendingHeadless_);
        pendingHeadless_.clear();
        for (auto& [panel, watched] : due) Finish(std::move(panel), watched);
    }
    if (panels_.empty()) return;
    Panel& front = panels_.front();
    if (front.kind == PanelKind::Interstitial || front.kind == PanelKind::Rewarded) {
        auto* e = Engine::TryGet();
        float dt = e ? e->time().unscaledDeltaTime() : 0.0f;
        if (front.remaining > 0) {
            front.remaining -= dt;
            if (front.remaining <= 0) {
                front.remaining = 0;
                ClosePanel();  // watched to the end
            }
        }
    }
}

void LocalSdk::Draw() {
    if (panels_.empty()) return;
    const Panel& p = panels_.front();
    ImGuiIO& io = ImGui::GetIO();
    bool advert = p.kind == PanelKind::Interstitial || p.kind == PanelKind::Rewarded;
    ImGui::SetNextWindowPos(advert ? ImVec2(0, 0) : ImVec2(io.DisplaySize.x * 0.1f, io.DisplaySize.y * 0.3f));
    ImGui::SetNextWindowSize(advert ? io.DisplaySize
                                    : ImVec2(io.DisplaySize.x * 0.8f, io.DisplaySize.y * 0.3f));
    ImGui::SetNextWindowBgAlpha(advert ? 0.97f : 0.92f);
    ImGui::Begin("##sdkpanel", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetWindowFontScale(2.0f);
    bool close = false;
    if (advert) {
        ImGui::Text("%s", p.kind == PanelKind::Rewarded ? "Rewarded video" : "Advertisement");
        ImGui::Text("%s", p.placement.c_str());
        ImGui::Separator();
        ImGui::Text("Reward in %d s", static_cast<int>(p.remaining + 0.999f));
        close = ImGui::Button("Close", ImVec2(200, 80));
    } else if (p.kind == PanelKind::Privacy) {
        ImGui::TextWrapped(
            "Privacy settings\n\nThis build shares no personal data. Analytics stay in the local data "
            "folder.");
        close = ImGui::Button("Done", ImVec2(200, 80));
    } else {
        ImGui::TextWrapped("More games from us are coming soon.");
        close = ImGui::Button("Close", ImVec2(200, 80));
    }
    ImGui::End();
    if (close) ClosePanel();
}

}  // namespace platform::sdk
