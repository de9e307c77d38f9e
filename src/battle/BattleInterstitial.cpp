/*
 * Stops the time scale, asks the SDK for an advert and settles each request through a shared
 * record held by Current(), the SDK callback and the give-up routine. Whichever comes first, the
 * answer or the time limit, runs Deliver, and the record's finished flag turns the later one into
 * a no-op. The time scale stays at 0 here, so the completion has to set it.
 */
#include "battle/BattleInterstitial.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/Sdk.h"

using namespace platform;

namespace {

struct Request {
    std::string placement;
    std::function<void()> onDone;
    int frame = 0;
    bool finished = false;
};

std::shared_ptr<Request>& Current() {
    static std::shared_ptr<Request> current;
    return current;
}

// Current() is emptied before the completion runs, so the completion may itself ask for another
// advert.
void Deliver(const std::shared_ptr<Request>& r) {
    if (r->finished) return;
    r->finished = true;
    if (Current() == r) Current().reset();
    auto done = std::move(r->onDone);
    if (done) done();
}

platform::Routine GiveUpWithoutAnswer(std::shared_ptr<Request> r) {
    // Counted in real time, because game time does not advance while the time scale is 0.
    co_await WaitRealtime(BattleInterstitial::AnswerLimitSeconds);
    if (r->finished) co_return;
    log::Warn("BattleInterstitial: no answer for " + r->placement + ", going on without it");
    Deliver(r);
}

}  // namespace

bool BattleInterstitial::IsShowing() {
    return Current() != nullptr;
}

bool BattleInterstitial::IsAvailable() {
    return !IsShowing() && sdk::Sdk::Ads().IsInterstitialAvailable();
}

bool BattleInterstitial::Show(const std::string& placement, std::function<void()> onDone) {
    if (!IsAvailable()) return false;
    Engine& engine = Engine::Get();
    auto r = std::make_shared<Request>();
    r->placement = placement;
    r->onDone = std::move(onDone);
    r->frame = engine.time().frameCount();
    // Recorded before the SDK is called, so IsShowing is already true if the callback arrives
    // inside the request.
    Current() = r;
    engine.time().SetTimeScale(0);  // the battle stands still behind the advert
    sdk::Sdk::Ads().ShowInterstitial(
        [r] {
            if (r->finished) return;  // a second answer of a faulty SDK
            // Never inside the request: the caller's state is set up only after Show returns.
            auto* e = Engine::TryGet();
            if (e && e->time().frameCount() == r->frame) {
                e->PostToMainThread([r] { Deliver(r); });
                return;
            }
            Deliver(r);
        },
        false, placement);
    if (!r->finished) engine.StartRoutine(nullptr, GiveUpWithoutAnswer(r));
    return true;
}

void BattleInterstitial::Reset() {
    if (auto& r = Current()) r->finished = true;
    Current().reset();
}
