/*
 * Builds a complete battle around a world stepped by hand and records what comes out of it.
 * BattleSdk takes the place of the advert and analytics services: it notes requests and events as
 * text and either posts an advert's answer to the main thread or keeps it for the test. Battle
 * installs preferences and SDK globally, creates the world, player data and components, links them
 * and subscribes counters to the outcome signals. Begin must come before the battle is expected to
 * run. As the installed objects are global, one Battle has to be gone before the next is built.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/variants/M_AB.h"
#include "app/variants/M_Events.h"
#include "app/variants/RewardedVideo.h"
#include "battle/BattleInterstitial.h"
#include "battle/GameDataManager.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle/HalfTimeUI.h"
#include "data/PrefsManager.h"
#include "data/UserDataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

// The SDK as a battle sees it: interstitials answered on the next frame (or held until the
// test answers them), progression events recorded.
class BattleSdk : public platform::sdk::AdsAnalyticsSdk, public platform::sdk::AnalyticsSdk {
public:
    bool interstitialAvailable = true;
    bool holdInterstitials = false;
    std::vector<std::string> interstitials, progression;
    // Answers stay here after a test has called them, so the size is the number of adverts held so
    // far.
    std::vector<std::function<void()>> held;

    std::optional<std::string> GetCohort() override { return std::nullopt; }
    std::vector<std::string> GetABTests() override { return {}; }
    void GameStarted(const std::string& level) override { progression.push_back("start:" + level); }
    void GameFinished(bool completed, float score, const std::string& level) override {
        // The score is cut to a whole number, so a lost level 5 with score 1 becomes "fail:5:1".
        progression.push_back(std::string(completed ? "complete:" : "fail:") + level + ":" +
                              std::to_string(static_cast<int>(score)));
    }
    void CustomEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    bool IsInterstitialAvailable() override { return interstitialAvailable; }
    void ShowInterstitial(std::function<void()> done, bool, const std::string& placement) override {
        // Noted before any answer, so held and unanswered adverts are listed as well. The answer
        // is posted, not called here, so the caller finishes its own work before it arrives.
        interstitials.push_back(placement);
        if (holdInterstitials)
            held.push_back(std::move(done));
        else
            platform::Engine::Get().PostToMainThread(std::move(done));
    }
    void SetInterstitialDisplayConditions(float, float, int, float) override {}
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo(std::function<void(bool)> done, const std::string&) override {
        // Answers that no reward was earned, later on the main thread, as for interstitials.
        if (done) platform::Engine::Get().PostToMainThread([done] { done(false); });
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

// A headless battle controller: preferences, player data, variant, analytics, the
// controller with its clock and half-time banner. Levels are built by the tests.
class Battle {
public:
    // `prepare` runs once the preferences are in use, before any battle object exists.
    explicit Battle(AB variant = AB::Control1, float battleSeconds = 120, double frameSeconds = 1.0 / 120.0,
                    const std::function<void()>& prepare = {})
        : prefs(dir.path() / "prefs.sqlite") {
        // The order counts: prepare writes through PlayerPrefs, so the store must be in use first,
        // and both store and SDK must be installed before components that may ask for them are
        // created.
        platform::PlayerPrefs::Use(&prefs);
        if (prepare) prepare();
        platform::sdk::Sdk::Use(&sdk, &sdk);
        world = std::make_unique<platform::test::TestWorld>(12345, frameSeconds);
        // Without this system the events queued by Tap and by the key tests would not be read when
        // the world steps.
        world->engine().AddSystem<platform::input::Input>();
        users = std::make_unique<UserDataManager>(dir.path());
        // Has to be set before GameManager is added below, since the skin is requested while this
        // constructor runs. It captures this battle, so the destructor clears it again.
        GameManager::MaterialResources = [this](const std::string& name) {
            materialRequests.push_back(name);
            auto m = std::make_shared<platform::Material>(name);
            m->SetColor(name == "Mats/tas_clear" ? platform::Color(1, 1, 1, 1) : SkinColor);
            return m;
        };

        ab = world->Create("M_AB")->AddComponent<M_AB>();
        ab->IsDebug = true;  // the variant is the test's, not the SDK's
        ab->CurrentAB = variant;
        world->Create("M_Events")->AddComponent<M_Events>();

        auto* managers = world->Create("Managers");
        data = managers->AddComponent<GameDataManager>();
        // The links are made after AddComponent, so they are in place from the first step on, but
        // not yet while the component is being added.
        data->UserDataManager = users.get();
        gm = managers->AddComponent<GameManager>();
        gm->GameDataManager = data;
        data->GameManager = gm;

        auto* ui = world->Create("InGameUI");
        timer = ui->AddComponent<GameTimer>();
        // Replaces the clock's own length before the first frame.
        timer->timeRemaining = battleSeconds;
        timer->timeText = world->Create("Clock", &ui->transform())->AddComponent<platform::ui::Text>();
        auto* bannerObject = world->Create("HalfTime", &ui->transform());
        // Must be added before the GetComponent two lines down, which looks it up on the same
        // object.
        bannerObject->AddComponent<platform::ui::RectTransform>();
        banner = bannerObject->AddComponent<HalfTimeUI>();
        banner->TimerRect = bannerObject->GetComponent<platform::ui::RectTransform>();
        banner->Cg = bannerObject->AddComponent<platform::ui::CanvasGroup>();
        banner->timeText =
            world->Create("BannerText", &bannerObject->transform())->AddComponent<platform::ui::Text>();
        timer->halfTimeUI = banner;

        gm->OnWinShown.Subscribe([this] { ++winShown; });
        gm->OnLossShown.Subscribe([this] { ++lossShown; });
        gm->OnTimeUpShown.Subscribe([this] { ++timeUpShown; });
        gm->OnInGameUIShown.Subscribe([this](bool shown) { inGameUI = shown; });
    }
    // The world goes first, while the SDK, preferences and player data its components may use
    // still exist. The static state is cleared next, and the global pointers are dropped before
    // the members they point to are destroyed.
    ~Battle() {
        world.reset();
        BattleInterstitial::Reset();
        RewardedVideo::Reset();
        GameManager::MaterialResources = {};
        platform::sdk::Sdk::Use(nullptr, nullptr);
        platform::PlayerPrefs::Use(nullptr);
    }

    // First frame (every Start), then the start signal.
    void Begin() {
        world->Step(1);
        gm->OnGameStart.Invoke();
    }
    void Step(int frames = 1) { world->Step(frames); }
    void StepSeconds(double realSeconds) { world->StepSeconds(realSeconds); }
    // The result tells whether the condition was met within maxFrames; tests assert it, so a
    // battle that gets stuck fails instead of looping forever.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 100000) {
        return world->StepUntil(pred, maxFrames);
    }
    // A press of the screen, applied at the next frame's input step.
    void Tap() {
        platform::input::InputEvent down;
        down.type = platform::input::InputEvent::Type::FingerDown;
        down.position = {360, 640};
        platform::input::Input::Queue(down);
        // Copied from the press, so the release has the same position. Both are queued together,
        // and nothing happens until the caller steps the world.
        platform::input::InputEvent up = down;
        up.type = platform::input::InputEvent::Type::FingerUp;
        platform::input::Input::Queue(up);
    }
    float timeScale() { return world->time().timeScale(); }
    // The record as the save file holds it now.
    User OnDisk() {
        users->Flush();  // saves are written in the background
        // A second manager on the same directory reads the file itself, so a change that was made
        // in memory but not saved does not show up.
        auto u = PrefsManager(dir.path()).LoadUserData();
        EXPECT_TRUE(u.has_value());
        // A missing record is already reported as a failure above; the empty User lets the test
        // carry on without reading an empty optional.
        return u ? *u : User{};
    }

    // Differs from the white of "Mats/tas_clear", so a test can tell the two materials apart by
    // colour.
    static inline const platform::Color SkinColor{0.8f, 0.3f, 0.2f, 1};

    // Declared first because prefs is built from its path. Members are destroyed in reverse, so
    // the directory also outlasts the store and the player data kept in it.
    platform::test::TempDir dir;
    platform::Preferences prefs;
    BattleSdk sdk;
    std::unique_ptr<platform::test::TestWorld> world;
    std::unique_ptr<UserDataManager> users;
    std::vector<std::string> materialRequests;
    // The world owns these components; the pointers dangle once it has been reset.
    M_AB* ab = nullptr;
    GameDataManager* data = nullptr;
    GameManager* gm = nullptr;
    GameTimer* timer = nullptr;
    HalfTimeUI* banner = nullptr;
    int winShown = 0, lossShown = 0, timeUpShown = 0;
    // Empty until the first signal, so a test can tell "hidden" from "never signalled".
    std::optional<bool> inGameUI;
};
