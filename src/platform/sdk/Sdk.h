#pragma once
#include "platform/sdk/AdsAnalyticsSdk.h"
#include "platform/sdk/AnalyticsSdk.h"

namespace platform::sdk {

// Where game code finds the SDKs. The app installs its implementations at start;
// until then (and in tests that install none) a quiet stand-in answers: no
// cohort, no adverts, events only logged.
class Sdk {
public:
    static void Use(AdsAnalyticsSdk* ads, AnalyticsSdk* analytics);
    static AdsAnalyticsSdk& Ads();
    static AnalyticsSdk& Analytics();
};

}  // namespace platform::sdk
