/*
 * Plays the advertising and analytics SDK inside the process: events become lines of a local JSON
 * journal, and adverts become panels drawn with ImGui. Requests for a panel meet in Present(),
 * which either queues it for Draw() when windowed or defers a ready-made outcome; both ways end in
 * Finish(), which updates pacing and reloading and then calls the game's completion. OnInput() has
 * to run every frame, since it reloads videos, runs deferred completions, reports availability and
 * counts the front panel down. The front of panels_ is the one on screen, and later ones wait
 * behind it.
 */
#include "platform/sdk/LocalSdk.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/render/ImGuiLayers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Fonts.h"

namespace platform::sdk {

using nlohmann::json;

// The match is exact and case-sensitive; for any other text the result is false and out keeps its
// value.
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
    // The delay before the first interstitial counts from this moment.
    pacing_.Start(Now());
    // The first video is there from the start; without adverts its load fails, which the
    // first frame reports to the subscribers either way.
    rewardedReady_ = settings_.ads != AdsMode::None;
    // The layer's callback holds this object's pointer, so OnShutdown() has to remove it before
    // the object goes.
    if (settings_.windowed) drawLayer_ = render::AddImGuiLayer(900, [this] { Draw(); });
}

LocalSdk::~LocalSdk() {
    OnShutdown();
}

void LocalSdk::OnShutdown() {
    // Zero means no layer, which lets the destructor call this again after an explicit shutdown.
    if (drawLayer_) render::RemoveImGuiLayer(drawLayer_);
    drawLayer_ = 0;
}

double LocalSdk::Now() const {
    // Real time: adverts run while the game's time scale is 0.
    auto* e = Engine::TryGet();
    // Without an engine the clock stands at 0.
    return e ? e->time().realtimeSinceStartup() : 0.0;
}

// An empty path turns the journal off. Each event becomes one line, since dump() without an indent
// writes no line breaks and escapes those inside strings.
void LocalSdk::Journal(const std::string& line) {
    if (settings_.analyticsFile.empty()) return;
    // One append per event: a crash can only cut the last line short.
    std::ofstream out(settings_.analyticsFile, std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    // Failure to open the file also shows up here. It is logged once, but later events still try
    // to append.
    if (!out && !journalWarned_) {
        journalWarned_ = true;
        log::Error("SDK: cannot append to " + settings_.analyticsFile.string());
    }
}

void LocalSdk::GameStarted(const std::string& level) {
    // Pacing counts games when they start, not when they finish.
    pacing_.OnGameStarted();
    log::Info("SDK: progression start " + level);
    // A list of pairs that begin with strings becomes a JSON object, whose keys the library sorts.
    // Level 7 gives {"kind":"progression","level":"7","status":"start"}.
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

int LocalSdk::Frame() const {
    auto* e = Engine::TryGet();
    return e ? e->time().frameCount() : 0;
}

// Stamps the call with the current frame; RunDue() holds it back until a later one.
void LocalSdk::Later(std::function<void()> fn) {
    deferred_.push_back({Frame(), std::move(fn)});
}

// Moves calls from earlier frames to due_ and closes the gaps in deferred_, both in the order of
// the requests. A call deferred in frame 10 is left alone by any RunDue() in frame 10 and runs at
// the first one from frame 11 on.
void LocalSdk::RunDue() {
    const int now = Frame();
    due_.clear();
    size_t keep = 0;
    for (size_t i = 0; i < deferred_.size(); ++i) {
        if (deferred_[i].frame < now)
            due_.push_back(std::move(deferred_[i]));
        else
            deferred_[keep++] = std::move(deferred_[i]);
    }
    // Cuts off the moved-out tail. This must happen before the calls below, which may append to
    // deferred_ themselves.
    deferred_.resize(keep);
    // A completion may ask for the next advert: that one lands in deferred_ for a later frame.
    for (size_t i = 0; i < due_.size(); ++i) {
        // One completion that throws does not keep the others from running.
        try {
            if (due_[i].fn) due_[i].fn();
        } catch (const std::exception& e) {
            log::Error(Str("SDK: an advert's completion threw: ", e.what()));
        }
    }
    // Releases whatever the completions captured.
    due_.clear();
}

bool LocalSdk::InterstitialAllowedNow() const {
    // Tested first, so ignorePacing cannot bring adverts back when they are switched off.
    if (settings_.ads == AdsMode::None) return false;
    return settings_.ignorePacing || pacing_.Allowed(Now());
}

bool LocalSdk::IsInterstitialAvailable() {
    return InterstitialAllowedNow();
}

void LocalSdk::SetInterstitialDisplayConditions(float delayFirst, float delayBetween, int gamesBetween,
                                                float delayAfterRewarded) {
    pacing_.SetConditions(delayFirst, delayBetween, gamesBetween, delayAfterRewarded);
}

void LocalSdk::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions,
                                const std::string& placement) {
    // ignoreConditions passes over the pacing, but not over the mode without adverts.
    const bool allowed = settings_.ads != AdsMode::None && (ignoreConditions || InterstitialAllowedNow());
    if (!allowed) {
        log::Info("SDK: interstitial " + placement + " not shown now");
        // Even a refusal waits for a later frame, so the caller never gets its completion while
        // still inside the request.
        Later([onComplete = std::move(onComplete)] {
            if (onComplete) onComplete();
        });
        return;
    }
    ++interstitialsShown_;
    // A panel's completion takes a watched flag; interstitials have no use for it and drop it. The
    // time given here is what OnInput() counts down.
    Panel p{PanelKind::Interstitial, placement, settings_.advertSeconds,
            [onComplete = std::move(onComplete)](bool) {
                if (onComplete) onComplete();
            }};
    Present(std::move(p));
}

// A video on screen blocks the next one even if SetRewardedVideoLoaded() has marked another as
// loaded meanwhile.
bool LocalSdk::RewardedAvailable() const {
    return settings_.ads != AdsMode::None && rewardedReady_ && !rewardedOnScreen_;
}

bool LocalSdk::IsRewardedVideoAvailable() {
    return RewardedAvailable();
}

void LocalSdk::ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& placement) {
    if (!RewardedAvailable()) {
        log::Info("SDK: rewarded " + placement + " not available");
        Later([onComplete = std::move(onComplete)] {
            if (onComplete) onComplete(false);
        });
        return;
    }
    // Showing uses the loaded video up; the next one loads once this one has closed.
    rewardedReady_ = false;
    // Stays set until Finish(), in both the windowed and the headless case.
    rewardedOnScreen_ = true;
    // The game's callback becomes the panel's completion as it is, so the watched flag reaches it
    // unchanged.
    Present(Panel{PanelKind::Rewarded, placement, settings_.advertSeconds, std::move(onComplete)});
}

// Sets the load result by hand and cancels a pending reload, which would otherwise overwrite it.
// Without adverts the video stays unavailable whatever is passed.
void LocalSdk::SetRewardedVideoLoaded(bool loaded) {
    rewardedReady_ = loaded && settings_.ads != AdsMode::None;
    reloadAt_ = -1;
    lastNotified_ = -1;  // a load result is news even when availability stays as it was
}

// lastNotified_ holds 1 or 0 as last reported, or -1 to force a report. Showing a video turns 1
// into 0, so the next OnInput() tells the subscribers false once and then stays quiet until the
// reload.
void LocalSdk::NotifyRewardedAvailability() {
    const int now = RewardedAvailable() ? 1 : 0;
    if (now == lastNotified_) return;
    // Recorded before the handlers run, so a handler that leads back here does not get the same
    // news twice.
    lastNotified_ = now;
    rewardedLoaded_.Invoke(now == 1);
}

EventHandle LocalSdk::SubscribeRewardedVideoLoaded(std::function<void(bool)> handler) {
    return rewardedLoaded_.Subscribe(std::move(handler));
}
void LocalSdk::UnsubscribeRewardedVideoLoaded(EventHandle handle) {
    rewardedLoaded_.Unsubscribe(handle);
}

void LocalSdk::ShowCrossPromo(std::function<void(const CrossPromoAsset&)> onSuccess,
                              std::function<void(CrossPromoFailure)> onFail) {
    // This kind counts as shown both when headless and when its panel is closed, so onSuccess is
    // the one that gets called.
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

// Takes a request that has already been granted. The completion runs later in either case, never
// from here.
void LocalSdk::Present(Panel panel) {
    // Noted at the request, so an advert closed early is listed too.
    if (panel.kind == PanelKind::Interstitial || panel.kind == PanelKind::Rewarded)
        advertsShown_.push_back(panel.placement);
    if (settings_.windowed) {
        // Worked out before the move on the next line empties the panel.
        const bool advert = panel.kind == PanelKind::Interstitial || panel.kind == PanelKind::Rewarded;
        panels_.push_back(std::move(panel));
        // Stays blocked until ClosePanel() removes the last panel.
        ui::EventSystem::Get().SetBlocked(true);
        if (auto* e = Engine::TryGet(); e && advert && heldTimeScale_ < 0) {
            // A negative heldTimeScale_ means nothing is held. With a game speed of 1 the first
            // advert stores 1 and sets 0; a second one queued meanwhile finds 1 held and stores
            // nothing, since it would save the 0 and the game would stay stopped.
            heldTimeScale_ = e->time().timeScale();
            e->time().SetTimeScale(0);
        }
        return;
    }
    // Without a window the mode decides: Watch reports a full view, Skip an early close. In None
    // adverts are refused before they get here.
    bool watched = settings_.ads == AdsMode::Watch;
    if (panel.kind == PanelKind::Privacy || panel.kind == PanelKind::CrossPromo) watched = true;
    // The lambda is mutable so that it can move the panel out of its own capture.
    Later([this, panel = std::move(panel), watched]() mutable { Finish(std::move(panel), watched); });
}

// The common end of every panel. The state is brought up to date before the completion runs, so a
// completion that asks for the next advert meets the new pacing and not the old.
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
    if (panel.kind == PanelKind::Rewarded) {
        pacing_.OnRewardedClosed(Now());
        rewardedOnScreen_ = false;
        // The reload is left to a later OnInput(), even with a delay of 0, so the video is not
        // available again within the completion. A negative delay counts as 0.
        reloadAt_ = Now() + std::max(0.0f, settings_.rewardedReloadSeconds);
    }
    if (panel.done) panel.done(watched);
}

void LocalSdk::ClosePanel() {
    if (panels_.empty()) return;
    // Taken out of the queue before Finish(), whose completion may add a new panel and so move the
    // queue's storage.
    Panel p = std::move(panels_.front());
    panels_.erase(panels_.begin());
    // With more panels waiting, input stays blocked and the game's time stays held until the last
    // one has closed.
    if (panels_.empty()) ui::EventSystem::Get().SetBlocked(false);
    // Restored before the advert's own completion, which may set a speed of its own.
    if (heldTimeScale_ >= 0 && panels_.empty()) {
        if (auto* e = Engine::TryGet()) e->time().SetTimeScale(heldTimeScale_);
        heldTimeScale_ = -1;
    }
    // An advert counts as watched only when its time has run out: closing a 5-second one with 2
    // seconds left reports false. The other kinds have no timer and always count.
    bool watched = p.kind == PanelKind::Privacy || p.kind == PanelKind::CrossPromo || p.remaining <= 0;
    Finish(std::move(p), watched);
}

// The order lets one frame settle everything: reload first, then the deferred completions, then a
// single report on whatever availability results.
void LocalSdk::OnInput() {
    // The next rewarded video loads at least a frame after the last one closed.
    if (reloadAt_ >= 0 && Now() >= reloadAt_) {
        // Back to -1, which means no reload pending, so each close brings one reload.
        reloadAt_ = -1;
        rewardedReady_ = settings_.ads != AdsMode::None;
    }
    // Headless outcomes and refusals arrive on a frame after the request, as a real SDK's would.
    RunDue();
    NotifyRewardedAvailability();
    if (panels_.empty()) return;
    Panel& front = panels_.front();
    if (front.kind == PanelKind::Interstitial || front.kind == PanelKind::Rewarded) {
        auto* e = Engine::TryGet();
        // Unscaled, because the advert itself holds the game's time scale at 0. Only the front
        // panel counts down; those behind it keep their full time.
        float dt = e ? e->time().unscaledDeltaTime() : 0.0f;
        // A panel that begins at 0 seconds never enters this branch and waits for its close
        // button, counting as watched.
        if (front.remaining > 0) {
            front.remaining -= dt;
            if (front.remaining <= 0) {
                front.remaining = 0;
                // Erases the panel front refers to, so nothing may use that reference afterwards.
                ClosePanel();  // watched to the end
            }
        }
    }
}

namespace {

constexpr float kPi = 3.14159265f;

ImU32 Rgba(int r, int g, int b, int a = 255) {
    return IM_COL32(r, g, b, a);
}

// Text centred on `centre` in the interface's own font.
void CentredText(ImDrawList* dl, ImFont* font, float size, ImVec2 centre, ImU32 col, const char* text) {
    // The huge width means no wrapping. Text measuring 100x20 and centred on (360, 640) starts at
    // (310, 630).
    ImVec2 ext = font->CalcTextSizeA(size, 1e9f, 0, text);
    dl->AddText(font, size, ImVec2(centre.x - ext.x * 0.5f, centre.y - ext.y * 0.5f), col, text);
}

// A rounded push button drawn by hand; true when clicked.
bool PanelButton(const char* id, ImFont* font, float fontSize, ImVec2 pos, ImVec2 size, ImU32 fill,
                 const char* label) {
    ImGui::SetCursorScreenPos(pos);
    // ImGui handles only the clicking here; the look is drawn by hand afterwards, with a dark veil
    // while the button is held down.
    bool clicked = ImGui::InvisibleButton(id, size);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImU32 col = ImGui::IsItemActive() ? Rgba(0, 0, 0, 60) : 0;
    // A corner radius of half the height gives fully round ends.
    dl->AddRectFilled(pos, ImVec2(pos.x + size.x, pos.y + size.y), fill, size.y * 0.5f);
    if (col) dl->AddRectFilled(pos, ImVec2(pos.x + size.x, pos.y + size.y), col, size.y * 0.5f);
    CentredText(dl, font, fontSize, ImVec2(pos.x + size.x * 0.5f, pos.y + size.y * 0.5f), Rgba(255, 255, 255),
                label);
    return clicked;
}

}  // namespace

// Shows the front panel only. A click on a button is remembered in close and acted on at the very
// end, because p refers into panels_.
void LocalSdk::Draw() {
    if (panels_.empty()) return;
    const Panel& p = panels_.front();
    ImGuiIO& io = ImGui::GetIO();
    // A 1080x1920 screen gives k = 1.5, and a 1280x720 one min(1.78, 0.56) = 0.56. Below 0.5 the
    // layout stops shrinking.
    const ImVec2 screen = io.DisplaySize;
    // Laid out for a 720-point-wide portrait screen and scaled from there.
    const float k = std::max(0.5f, std::min(screen.x / 720.0f, screen.y / 1280.0f));
    auto* regular = static_cast<ImFont*>(ui::fonts::Font(false));
    auto* bold = static_cast<ImFont*>(ui::fonts::Font(true));
    // Either interface font may be missing: regular then falls back to ImGui's current font, and
    // bold to regular.
    if (!regular) regular = ImGui::GetFont();
    if (!bold) bold = regular;

    // One transparent window over the whole screen, so that the panel's shapes and buttons can be
    // placed by screen position.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(screen);
    ImGui::SetNextWindowBgAlpha(0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##sdkpanel", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoScrollWithMouse);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const bool advert = p.kind == PanelKind::Interstitial || p.kind == PanelKind::Rewarded;
    bool close = false;
    if (advert) {
        dl->AddRectFilledMultiColor(ImVec2(0, 0), screen, Rgba(18, 22, 44), Rgba(18, 22, 44),
                                    Rgba(44, 20, 64), Rgba(44, 20, 64));
        const bool rewarded = p.kind == PanelKind::Rewarded;
        dl->AddText(bold, 30 * k, ImVec2(32 * k, 44 * k), Rgba(255, 255, 255, 170),
                    rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT");

        // Countdown ring at the top right, the close control beside it.
        const int left = static_cast<int>(p.remaining + 0.999f);
        const float ringR = 40 * k;
        const ImVec2 ring(screen.x - 56 * k, 62 * k);
        dl->AddCircle(ring, ringR, Rgba(255, 255, 255, 60), 48, 6 * k);
        // Part of the time still left; an advert of 0 seconds shows an empty ring instead of
        // dividing by zero.
        float frac = settings_.advertSeconds > 0
                         ? std::clamp(p.remaining / settings_.advertSeconds, 0.0f, 1.0f)
                         : 0.0f;
        if (frac > 0) {
            // Angles start at the right and run clockwise on screen, so a quarter turn back is the
            // top. With half the time left the arc covers the right side, from top to bottom.
            const float a0 = -kPi * 0.5f;
            dl->PathArcTo(ring, ringR, a0, a0 + frac * 2 * kPi, 48);
            dl->PathStroke(Rgba(255, 204, 64), 0, 6 * k);
        }
        char num[16];
        // left rounds up, so 4.2 seconds show as 5, and 0 appears only when the time is
        // practically over.
        std::snprintf(num, sizeof num, "%d", left);
        CentredText(dl, bold, 40 * k, ring, Rgba(255, 255, 255), num);
        // Can be pressed at any time; whether that counts as watched is decided in ClosePanel().
        close = PanelButton("##close", bold, 30 * k, ImVec2(ring.x - ringR - 176 * k, ring.y - 32 * k),
                            ImVec2(150 * k, 64 * k), Rgba(255, 255, 255, 45), "Close");

        // The stand-in's own advert.
        const ImVec2 c0(60 * k, screen.y * 0.5f - 330 * k), c1(screen.x - 60 * k, screen.y * 0.5f + 330 * k);
        dl->AddRectFilledMultiColor(c0, c1, Rgba(74, 172, 222), Rgba(74, 172, 222), Rgba(246, 200, 108),
                                    Rgba(246, 200, 108));
        dl->AddRect(c0, c1, Rgba(255, 255, 255, 200), 0, 0, 4 * k);
        const float cx = screen.x * 0.5f;
        // A little brick tower, the game's own look.
        const ImU32 bricks[] = {Rgba(41, 115, 242), Rgba(230, 64, 58), Rgba(250, 204, 50), Rgba(64, 184, 90)};
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3 - row % 2; ++col) {
                // Rows hold 3 and 2 bricks in turn, each centred on cx: they start at 132 and 88
                // units to its left, which shifts the joints by half a brick. Higher rows have a
                // smaller y.
                float w = 88 * k, h = 44 * k;
                float x = cx - (3 - row % 2) * w * 0.5f + col * w;
                float y = c0.y + 440 * k - row * h;
                dl->AddRectFilled(ImVec2(x + 3 * k, y), ImVec2(x + w - 3 * k, y + h - 6 * k),
                                  bricks[(row + col) % 4], 6 * k);
            }
        CentredText(dl, bold, 76 * k, ImVec2(cx, c0.y + 110 * k), Rgba(255, 255, 255), "Brick Siege");
        CentredText(dl, regular, 34 * k, ImVec2(cx, c0.y + 180 * k), Rgba(20, 40, 80),
                    "Stack. Build. Conquer.");
        ImGui::SetCursorScreenPos(ImVec2(0, 0));
        const ImVec2 pill(cx - 170 * k, c1.y - 140 * k);
        // Only a picture of a button, with no ImGui item under it, so clicking it does nothing.
        dl->AddRectFilled(pill, ImVec2(pill.x + 340 * k, pill.y + 90 * k), Rgba(40, 170, 80), 45 * k);
        CentredText(dl, bold, 42 * k, ImVec2(cx, pill.y + 45 * k), Rgba(255, 255, 255), "Play now");

        char line[160];
        // The formats without %d simply ignore the extra argument.
        if (rewarded)
            std::snprintf(line, sizeof line, left > 0 ? "Reward in %d s" : "Reward earned", left);
        else
            std::snprintf(line, sizeof line, left > 0 ? "Ad ends in %d s" : "Ad over", left);
        CentredText(dl, bold, 40 * k, ImVec2(cx, c1.y + 90 * k), Rgba(255, 255, 255), line);
        // Matches ClosePanel(), which reports false while time remains.
        if (rewarded && left > 0)
            CentredText(dl, regular, 30 * k, ImVec2(cx, c1.y + 145 * k), Rgba(255, 255, 255, 170),
                        "Closing now gives no reward");
        // snprintf cuts a long placement name to the buffer's size.
        std::snprintf(line, sizeof line, "placement %s", p.placement.c_str());
        CentredText(dl, regular, 26 * k, ImVec2(cx, screen.y - 50 * k), Rgba(255, 255, 255, 120), line);
    } else {
        dl->AddRectFilled(ImVec2(0, 0), screen, Rgba(0, 0, 0, 150));
        const ImVec2 c0(50 * k, screen.y * 0.5f - 260 * k), c1(screen.x - 50 * k, screen.y * 0.5f + 260 * k);
        dl->AddRectFilled(c0, c1, Rgba(250, 250, 252), 28 * k);
        const float cx = screen.x * 0.5f;
        const bool privacy = p.kind == PanelKind::Privacy;
        CentredText(dl, bold, 48 * k, ImVec2(cx, c0.y + 70 * k), Rgba(24, 28, 48),
                    privacy ? "Privacy settings" : "More games");
        const char* body =
            privacy ? "This build shares no personal data. Analytics stay in the local data folder."
                    : "More games from us are coming soon.";
        // Leaves a margin of 40 units on each side. The wrapped text is measured first and then
        // centred as one block, its lines starting at the same left edge.
        const float wrap = c1.x - c0.x - 80 * k;
        ImVec2 ext = regular->CalcTextSizeA(34 * k, 1e9f, wrap, body);
        dl->AddText(regular, 34 * k, ImVec2(cx - ext.x * 0.5f, c0.y + 140 * k), Rgba(60, 64, 80), body,
                    nullptr, wrap);
        // These panels have no countdown, so this button is what closes them.
        close = PanelButton("##done", bold, 38 * k, ImVec2(cx - 140 * k, c1.y - 130 * k),
                            ImVec2(280 * k, 90 * k), Rgba(41, 115, 242), privacy ? "Done" : "Close");
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    // Comes after End() and the style pops, so the completion runs with ImGui's stacks balanced,
    // and after the last use of p, which this call erases.
    if (close) ClosePanel();
}

}  // namespace platform::sdk
