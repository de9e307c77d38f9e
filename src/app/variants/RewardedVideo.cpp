#include "app/variants/RewardedVideo.h"

#include <memory>

#include "app/variants/M_Events.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/Sdk.h"

using namespace platform;

namespace {

struct Request {
    std::string placement;
    std::function<void(bool)> onDone;
    float previousTimeScale = 1;
    int frame = 0;          // the frame of the request
    bool reported = false;  // the SDK has answered; later answers are ignored
    bool finished = false;  // onDone has run (or the request was dropped)
};

std::shared_ptr<Request>& Current() {
    static std::shared_ptr<Request> current;
    return current;
}

void Deliver(const std::shared_ptr<Request>& r, bool watched) {
    if (r->finished) return;
    r->finished = true;
    if (Current() == r) Current().reset();
    if (auto* e = Engine::TryGet()) e->time().SetTimeScale(r->previousTimeScale);
    log::Info(Str("RewardedVideo: ", r->placement, watched ? " watched" : " not watched"));
    auto done = std::move(r->onDone);
    if (done) done(watched);
}

}  // namespace

bool RewardedVideo::IsShowing() {
    return Current() != nullptr;
}

bool RewardedVideo::IsAvailable() {
    return !IsShowing() && sdk::Sdk::Ads().IsRewardedVideoAvailable();
}

bool RewardedVideo::Show(const std::string& placement, std::function<void(bool watched)> onDone) {
    if (IsShowing()) {
        log::Info(Str("RewardedVideo: ", placement, " refused, ", Current()->placement, " is on screen"));
        return false;
    }
    auto& ads = sdk::Sdk::Ads();
    if (!ads.IsRewardedVideoAvailable()) {
        log::Info(Str("RewardedVideo: no video ready for ", placement));
        return false;
    }
    Time& time = Engine::Get().time();
    auto r = std::make_shared<Request>();
    r->placement = placement;
    r->onDone = std::move(onDone);
    r->previousTimeScale = time.timeScale();
    r->frame = time.frameCount();
    Current() = r;
    time.SetTimeScale(0);  // the game stands still behind the video

    ads.ShowRewardedVideo(
        [r](bool watched) {
            if (r->reported || r->finished) return;
            r->reported = true;
            // An SDK that answers at once (or within the frame) is held to the next frame,
            // so callers never see their completion inside their own press.
            auto* e = Engine::TryGet();
            if (e && e->time().frameCount() == r->frame) {
                e->PostToMainThread([r, watched] { Deliver(r, watched); });
                return;
            }
            Deliver(r, watched);
        },
        placement);

    if (auto* events = M_Events::I())
        events->RewardedVideoShow(placement);
    else
        log::Warn("RewardedVideo: no M_Events, RewardedVideoShow:" + placement + " not sent");
    return true;
}

void RewardedVideo::Reset() {
    if (auto& r = Current()) r->finished = true;
    Current().reset();
}
