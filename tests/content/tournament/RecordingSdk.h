/*
 * Stands in for the ads and analytics SDK in the tournament tests: two flags steer rewarded
 * videos, and two logs keep the events and placements. Callbacks that are answered run inside the
 * call itself, with no frame in between.
 */
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdsAnalyticsSdk.h"
#include "platform/sdk/AnalyticsSdk.h"

// Keeps the custom events and answers rewarded videos at once.
class RecordingSdk : public platform::sdk::AdsAnalyticsSdk, public platform::sdk::AnalyticsSdk {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> properties;
    };
    std::vector<Event> events;
    // Videos start out unavailable, so a test that needs one must turn them on; watched is the
    // result handed to the callback.
    bool rewardedAvailable = false, watched = true;
    std::vector<std::string> rewarded;

    std::optional<std::string> GetCohort() override { return std::nullopt; }
    std::vector<std::string> GetABTests() override { return {}; }
    void GameStarted(const std::string&) override {}
    void GameFinished(bool, float, const std::string&) override {}
    void CustomEvent(const std::string& name, const std::map<std::string, std::string>& p) override {
        events.push_back({name, p});
    }
    bool IsInterstitialAvailable() override { return false; }
    void ShowInterstitial(std::function<void()> done, bool, const std::string&) override {
        // Reports the ad as over at once, so a flow waiting for it goes on.
        if (done) done();
    }
    void SetInterstitialDisplayConditions(float, float, int, float) override {}
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo(std::function<void(bool)> done, const std::string& placement) override {
        // Logged before the callback runs, so code in the callback already finds its request here.
        // rewardedAvailable is not looked at; the caller has to ask first.
        rewarded.push_back(placement);
        if (done) done(watched);
    }
    platform::EventHandle SubscribeRewardedVideoLoaded(std::function<void(bool)>) override { return {}; }
    void UnsubscribeRewardedVideoLoaded(platform::EventHandle) override {}
    void ShowCrossPromo(std::function<void(const platform::sdk::CrossPromoAsset&)>,
                        std::function<void(platform::sdk::CrossPromoFailure)>) override {}
    void ShowPrivacySettings(std::function<void()> closed) override {
        if (closed) closed();
    }
    void DesignEvent(const std::string&) override {}
};
