/*
 * Start installs the button's handler, two logging callbacks and the interstitial pacing; a click
 * then leads through the privacy settings to cross-promotion. Start assigns both callbacks, so
 * replacements must be set after it has run.
 */
#include "app/variants/AddsManager.h"

#include "platform/core/Log.h"
#include "platform/sdk/Sdk.h"

using namespace platform;

void AddsManager::Start() {
    if (GDRPButton) click_ = GDRPButton->Subscribe([this] { ShowPrivacyThenCrossPromo(); });
    OnCrossPromoScucces = [](const sdk::CrossPromoAsset&) { log::Info("Cross Promo Success"); };
    OnCrossPromoFail = [](sdk::CrossPromoFailure) { log::Info("Cross Promo Fail !!!"); };
    sdk::Sdk::Ads().SetInterstitialDisplayConditions(30, 30, 3, -1);
}

void AddsManager::OnDestroy() {
    // The click handler captures this, so it must not outlive the component.
    if (GDRPButton) GDRPButton->Unsubscribe(click_);
}

void AddsManager::ShowPrivacyThenCrossPromo() {
    sdk::Sdk::Ads().ShowPrivacySettings([this] {
        sdk::Sdk::Ads().ShowCrossPromo(
            [this](const sdk::CrossPromoAsset& a) {
                // Read when the answer arrives, so a callback replaced in the meantime is the one
                // that runs.
                if (OnCrossPromoScucces) OnCrossPromoScucces(a);
            },
            [this](sdk::CrossPromoFailure f) {
                if (OnCrossPromoFail) OnCrossPromoFail(f);
            });
    });
}
