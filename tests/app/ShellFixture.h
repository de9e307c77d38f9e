/*
 * Gives the shell tests a whole game without a window. Shell creates a test world, points the
 * storage and SDK statics at objects it owns, then installs the app's systems and scenes; its
 * destructor takes this apart in a fixed order. FakeSdk plays both the advertising and the
 * analytics SDK: it records calls in plain vectors and answers from fields that a test sets
 * beforehand. Since the hooks are static, two Shells alive at once would overwrite each other's.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/flow/AnvilSceneManager.h"
#include "app/flow/ContainerManager.h"
#include "app/flow/Transition.h"
#include "app/variants/M_Ads.h"
#include "app/variants/RewardedVideo.h"
#include "content/app/AppScenes.h"
#include "data/NrbfStream.h"
#include "data/PrefsManager.h"
#include "data/User.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "support/TestWorld.h"

// Records what the game asks of the advertising and analytics SDKs.
class FakeSdk : public platform::sdk::AdsAnalyticsSdk, public platform::sdk::AnalyticsSdk {
public:
    // Left unset, it reports that the player has no cohort.
    std::optional<std::string> cohort;
    std::vector<std::string> tests;
    bool interstitialAvailable = true;
    std::vector<std::string> interstitials, designEvents, progression;
    // The last SetInterstitialDisplayConditions call, in argument order. The integer is stored as
    // a float so that the four values fit one vector, as in {30, 30, 3, -1}.
    std::vector<float> conditions;

    std::optional<std::string> GetCohort() override { return cohort; }
    std::vector<std::string> GetABTests() override { return tests; }
    void GameStarted(const std::string& level) override { progression.push_back("start:" + level); }
    // The number in the middle is dropped, so GameFinished(false, 1, "7") is recorded as "fail:7".
    void GameFinished(bool completed, float, const std::string& level) override {
        progression.push_back((completed ? "complete:" : "fail:") + level);
    }
    void CustomEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    bool IsInterstitialAvailable() override { return interstitialAvailable; }
    // Calls `done` before returning, so the caller's continuation runs inside its own request.
    void ShowInterstitial(std::function<void()> done, bool, const std::string& placement) override {
        interstitials.push_back(placement);
        if (done) done();
    }
    void SetInterstitialDisplayConditions(float a, float b, int c, float d) override {
        conditions = {a, b, static_cast<float>(c), d};
    }
    // How the fake answers a rewarded request: at once, at once and then again (a faulty
    // vendor SDK), or not until the test answers through `heldRewarded`.
    enum class Answer { AtOnce, Twice, Held };
    Answer rewardedAnswer = Answer::AtOnce;
    bool rewardedWatched = true;
    bool rewardedAvailable = true;
    std::vector<std::string> rewardedRequests;
    // Callbacks stay here after being called, so a test can answer the same request more than
    // once.
    std::vector<std::function<void(bool)>> heldRewarded;

    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo(std::function<void(bool)> done, const std::string& placement) override {
        // Recorded before the callback is looked at, so a request without one is counted too.
        rewardedRequests.push_back(placement);
        if (!done) return;
        switch (rewardedAnswer) {
            case Answer::AtOnce:
                done(rewardedWatched);
                break;
            case Answer::Twice:
                done(rewardedWatched);
                // The second answer is the opposite of the first, so a caller that acted on it
                // would end with a visibly different result.
                done(!rewardedWatched);
                break;
            case Answer::Held:
                heldRewarded.push_back(std::move(done));
                break;
        }
    }
    // Nothing is kept or fired here: a change of `rewardedAvailable` is seen only by code that
    // asks IsRewardedVideoAvailable.
    platform::EventHandle SubscribeRewardedVideoLoaded(std::function<void(bool)>) override { return {}; }
    void UnsubscribeRewardedVideoLoaded(platform::EventHandle) override {}
    // Reports success at once; the failure callback is never used.
    void ShowCrossPromo(std::function<void(const platform::sdk::CrossPromoAsset&)> ok,
                        std::function<void(platform::sdk::CrossPromoFailure)>) override {
        if (ok) ok({"id", "title"});
    }
    void ShowPrivacySettings(std::function<void()> closed) override {
        if (closed) closed();
    }
    void DesignEvent(const std::string& name) override { designEvents.push_back(name); }
};

// A headless engine with the shell's scenes, a data folder, preferences and a fake SDK.
// Statics of the shell are cleared when it goes.
class Shell {
public:
    // The storage and SDK statics are set before the systems and scenes are installed, so code
    // that runs from there on finds them ready.
    Shell() {
        world = std::make_unique<platform::test::TestWorld>();
        platform::DataFolder::Set(world->dataDir());
        prefs = std::make_unique<platform::Preferences>(world->dataDir() / "prefs.sqlite");
        platform::PlayerPrefs::Use(prefs.get());
        // The same object is passed twice, once for each of the two interfaces it implements.
        platform::sdk::Sdk::Use(&sdk, &sdk);
        AppScenes::InstallSystems(world->engine());
        AppScenes::Register(world->engine().scenes());
    }
    // The world goes first, while preferences, data folder and SDK are still in place for anything
    // its objects do as they are destroyed. The static pointers to `prefs` and `sdk` are cleared
    // before those objects go, so they never dangle.
    ~Shell() {
        world.reset();
        ContainerManager::Reset();
        AnvilSceneManager::Reset();
        AppScenes::Configure({});
        Transition::OnCloseUnlockPanel.Clear();
        M_Ads::OnRewardedReturn.Clear();
        M_Ads::OnRewardedAvaileableChanged.Clear();
        RewardedVideo::Reset();
        platform::sdk::Sdk::Use(nullptr, nullptr);
        platform::PlayerPrefs::Use(nullptr);
        prefs.reset();
        platform::DataFolder::Reset();
    }

    // A save file at `level`, with both markers, as an earlier run leaves it.
    void SaveLevel(int level) {
        User u;
        u.Progress.SetLevel(level);
        auto st = platform::WriteFileAtomic(world->dataDir() / PrefsManager::FileName,
                                            NrbfStream::WriteStringRoot(u.ToJson()));
        // ASSERT_TRUE returns from this function only, which is why it must return void. After a
        // failed write the markers below are not set, but the calling test carries on.
        ASSERT_TRUE(st.ok());
        platform::PlayerPrefs::SetInt("UserContent", 1);
        platform::PlayerPrefs::SetInt("NewUI", 1);
    }
    std::string Active() { return world->engine().scenes().GetActiveScene().name(); }
    // Steps frames until the named scene is active and returns false if the limit runs out first.
    // It does not end the test, so callers wrap it in ASSERT_TRUE or EXPECT_TRUE.
    bool WaitForScene(const std::string& name, int frames = 600) {
        return world->StepUntil([&] { return Active() == name; }, frames);
    }

    // Members are destroyed in reverse order, which would drop `prefs` before `world`; the
    // destructor resets both by hand to get the opposite order.
    FakeSdk sdk;
    std::unique_ptr<platform::test::TestWorld> world;
    std::unique_ptr<platform::Preferences> prefs;
};
