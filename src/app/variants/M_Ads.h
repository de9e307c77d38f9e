#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class GameObject;
}

// A local rewarded-advert availability flag with a developer test panel.
class M_Ads : public platform::Component {
public:
    bool IsRewardedAvaileable = true;
    int RWreloadedTime = 5;
    platform::GameObject* RewardedAdsContainer = nullptr;  // the test panel

    static inline M_Ads* II = nullptr;
    static M_Ads* I();

    static inline platform::Event<bool> OnRewardedReturn;
    static inline platform::Event<> OnRewardedAvaileableChanged;

    // Opens the test panel and waits for one of its two buttons.
    void ShowTestPanel();
    void Rewarded_OnCallBack(bool watched);
    // The panel's buttons.
    static void Button_RewardedWatched() { OnRewardedReturn.Invoke(true); }
    static void Button_RewardedCancelled() { OnRewardedReturn.Invoke(false); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void StartReload();
    platform::EventHandle returnHandle_;
};
