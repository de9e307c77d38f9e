#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/sdk/AdsAnalyticsSdk.h"

// Sets the interstitial pacing and offers the privacy settings and cross-promotion.
class AddsManager : public platform::Component {
public:
    // The privacy settings button's click; the scene wires it to its widget.
    platform::Event<>* GDRPButton = nullptr;
    std::function<void(const platform::sdk::CrossPromoAsset&)> OnCrossPromoScucces;
    std::function<void(platform::sdk::CrossPromoFailure)> OnCrossPromoFail;

    // The handler the button runs: privacy settings, then cross-promotion.
    void ShowPrivacyThenCrossPromo();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    platform::EventHandle click_;
};
