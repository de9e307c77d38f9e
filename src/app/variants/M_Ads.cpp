/*
 * Models advert availability with a timer: the flag is cleared in Awake, set after a wait of
 * RWreloadedTime begun in Start, and cleared again by a watched result, which restarts the wait.
 * The panel's buttons answer through the static OnRewardedReturn event, to which ShowTestPanel
 * subscribes until an answer arrives.
 */
#include "app/variants/M_Ads.h"

#include "platform/core/Engine.h"

using namespace platform;

M_Ads* M_Ads::I() {
    if (II) return II;
    if (auto* go = GameObject::Find("M_Ads")) II = go->GetComponent<M_Ads>();
    return II;
}

void M_Ads::Awake() {
    II = this;
    IsRewardedAvaileable = false;
    OnRewardedAvaileableChanged.Invoke();
}

void M_Ads::Start() {
    StartReload();
}

void M_Ads::OnDestroy() {
    OnRewardedReturn.Unsubscribe(returnHandle_);
    if (II == this) II = nullptr;
}

void M_Ads::StartReload() {
    // self is a parameter because the coroutine keeps its parameters, while a capture would die
    // with the temporary lambda.
    StartRoutine([](M_Ads* self) -> Routine {
        co_await Wait(static_cast<float>(self->RWreloadedTime));
        self->IsRewardedAvaileable = true;
        OnRewardedAvaileableChanged.Invoke();
    }(this));
}

void M_Ads::ShowTestPanel() {
    // Drops the subscription of a panel opened earlier, so one press is not handled twice.
    OnRewardedReturn.Unsubscribe(returnHandle_);
    returnHandle_ = OnRewardedReturn.Subscribe([this](bool watched) { Rewarded_OnCallBack(watched); });
    if (RewardedAdsContainer) RewardedAdsContainer->SetActive(true);
}

void M_Ads::Rewarded_OnCallBack(bool watched) {
    if (watched) {
        IsRewardedAvaileable = false;
        OnRewardedAvaileableChanged.Invoke();
        StartReload();
    }
    OnRewardedReturn.Unsubscribe(returnHandle_);
    returnHandle_ = {};
    if (RewardedAdsContainer) RewardedAdsContainer->SetActive(false);
    Engine::Get().time().SetTimeScale(1.1f);
}
