/*
 * Checks the battle screen's buttons by sending pointer input through the UI system and stepping
 * the world between press and result. Many of these controls answer late, after an animation, a
 * delay or a frame, so the tests look both before and after that moment. Several report through
 * events that belong to a class rather than an object; tests that listen to those must unsubscribe
 * before their local counters go away.
 */
#include <gtest/gtest.h>

#include "app/flow/Transition.h"
#include "app/variants/M_Ads.h"
#include "app/variants/RewardedVideo.h"
#include "battle_ui/ButtonBase.h"
#include "battle_ui/ButtonDisabler.h"
#include "battle_ui/ButtonNextLevel.h"
#include "battle_ui/Button_RewardedCancelled.h"
#include "battle_ui/Button_RewardedWatched.h"
#include "battle_ui/RewardedChildControl.h"
#include "platform/core/GameObject.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdk/LocalSdk.h"
#include "platform/sdk/Sdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTesting.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// A canvas holding one control of the given kind, over the middle of the screen.
class Controls : public ::testing::Test {
protected:
    Controls() {
        // The UI system has to be in place before clicks can be sent to anything under the canvas.
        ui::UiSystem::Install(world.engine());
        canvas = world.Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
    }
    // The name matters, because the click helpers find a control by it. Controls start out in the
    // same place, so a test that clicks two of them has to move one.
    GameObject* Control(const std::string& name) {
        GameObject* g = world.Create(name, &canvas->transform());
        g->AddComponent<ui::RectTransform>()->SetSizeDelta({400, 200});
        g->AddComponent<ui::Image>();
        return g;
    }
    test::TestWorld world;
    GameObject* canvas;
};

}  // namespace

TEST_F(Controls, AClickSpringsBackBeforeActingUnlessTheClockIsStopped) {
    GameObject* g = Control("Play");
    auto* b = g->AddComponent<ButtonBase>();
    // The control animates itself, so its own scale shows the press and the release.
    b->AnimationObject = g;
    int clicks = 0;
    b->OnClickEvent.Subscribe([&] { ++clicks; });
    world.Step();

    ASSERT_TRUE(ui::ClickByName("Play"));
    EXPECT_EQ(clicks, 0);
    // The click is still held back at 0.1 seconds and has acted by 0.25, so the spring-back ends
    // somewhere between the two.
    world.StepSeconds(0.1);
    EXPECT_EQ(clicks, 0);
    world.StepSeconds(0.15);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(g->transform().localScale().x, 1.0f, 1e-4f);

    // The same release under slow motion takes real time, not game time.
    world.time().SetTimeScale(0.06f);
    ASSERT_TRUE(ui::ClickByName("Play"));
    // At a time scale of 0.06 these 0.25 seconds are only 0.015 seconds of game time, far too few
    // for the release if it ran on the game clock.
    world.StepSeconds(0.25);
    EXPECT_EQ(clicks, 2);

    // With the game clock stopped nothing would ever finish on game time: it acts at once.
    world.time().SetTimeScale(0);
    ASSERT_TRUE(ui::ClickByName("Play"));
    EXPECT_EQ(clicks, 3);

    // A disabled button is still found and clicked, but does not act. The clock runs normally
    // again and the wait is long enough for a release, so only the flag can be holding the click
    // back.
    b->Enable = false;
    world.time().SetTimeScale(1);
    ASSERT_TRUE(ui::ClickByName("Play"));
    world.StepSeconds(0.3);
    EXPECT_EQ(clicks, 3);
}

TEST_F(Controls, AFingerOnItShrinksItAndLeavingGivesItsSizeBack) {
    GameObject* g = Control("Hold");
    auto* b = g->AddComponent<ButtonBase>();
    b->AnimationObject = g;
    int downs = 0;
    b->OnFingerDownEvent.Subscribe([&] { ++downs; });
    world.Step();
    // Taken once before the press, so the slide below is measured from the control's resting
    // place.
    auto centre = ui::ScreenCenterOf("Hold");
    ASSERT_TRUE(centre.has_value());
    auto& events = ui::EventSystem::Get();
    events.PointerDown(0, *centre);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(downs, 1);
    // Gives the shrink time to finish, since the scale is compared with its final value.
    world.StepSeconds(0.25);
    EXPECT_NEAR(g->transform().localScale().x, ButtonBase::PressedScale, 1e-3f);
    // Slid off before letting go: no click, back to full size.
    events.PointerMove(0, {*centre + Vector2(2000, 0)});
    events.PointerUp(0, {*centre + Vector2(2000, 0)});
    EXPECT_FALSE(b->isPressed());
    world.StepSeconds(0.25);
    EXPECT_NEAR(g->transform().localScale().x, 1.0f, 1e-3f);
}

// xdotool's "mousemove x y click 1": the move, the press and the release reach one frame.
// With the mouse arriving from elsewhere or already resting on the control, or a second
// pointer touching it while it springs back, the click still acts exactly once.
TEST_F(Controls, AQuickClickInOneFrameActsOnce) {
    GameObject* g = Control("Tab");
    auto* b = g->AddComponent<ButtonBase>();
    b->AnimationObject = g;
    int clicks = 0;
    b->OnClickEvent.Subscribe([&] { ++clicks; });
    world.Step();
    auto centre = ui::ScreenCenterOf("Tab");
    ASSERT_TRUE(centre.has_value());
    const Vector2 away = *centre + Vector2(2000, 0);

    struct Case {
        const char* what;
        bool hoverFirst;  // the mouse already rests on the control before the frame
    };
    for (const Case& c : {Case{"moved onto it in the same frame", false}, Case{"resting on it", true}}) {
        SCOPED_TRACE(c.what);
        // Each case starts with the pointer off the control for a frame, so the hover left by the
        // case before cannot leak in.
        input::scripted::Hover(away);
        world.Step();
        if (c.hoverFirst) {
            input::scripted::Hover(*centre);
            world.StepSeconds(0.3);
        }
        // The counter runs on through both cases, so each one compares with its own starting
        // value.
        const int before = clicks;
        // The three inputs are queued without a step between them, which is what puts them into
        // one frame.
        input::scripted::Hover(*centre);
        input::scripted::FingerDown(0, *centre);
        input::scripted::FingerUp(0, *centre);
        world.StepSeconds(0.4);
        EXPECT_EQ(clicks, before + 1);
    }

    // Another finger landing during the spring-back does not cancel the click under way.
    const int before = clicks;
    ASSERT_TRUE(ui::ClickByName("Tab"));
    // 0.05 seconds is well inside the spring-back, so the second finger lands while the first
    // click is still waiting to act.
    world.StepSeconds(0.05);
    ui::EventSystem::Get().PointerDown(7, *centre);
    world.StepSeconds(0.3);
    EXPECT_EQ(clicks, before + 1);
    // Lifted away from the control, so the second finger's own press adds no click either.
    ui::EventSystem::Get().PointerUp(7, away);
    world.StepSeconds(0.3);
    EXPECT_EQ(clicks, before + 1);
    EXPECT_NEAR(g->transform().localScale().x, 1.0f, 1e-3f);
}

TEST_F(Controls, APulseBeatsForeverUntilKilled) {
    GameObject* g = Control("Pulse");
    auto* b = g->AddComponent<ButtonBase>();
    b->isPulse = true;
    world.Step();
    float largest = 0;
    // The largest scale is tracked over the whole run because a single sample could fall anywhere
    // in the beat. It has to pass 1.05 but not exceed 1.1, apart from a little rounding.
    for (int i = 0; i < 120 * 5; ++i) {
        world.Step();
        largest = std::max(largest, g->transform().localScale().x);
    }
    EXPECT_GT(largest, 1.05f);
    EXPECT_LE(largest, 1.1f + 1e-3f);
    b->KillPulse(true);
    // A beat that was still running would move the scale during this second; it must be back at 1.
    world.StepSeconds(1);
    EXPECT_NEAR(g->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(Controls, TheTestAdvertButtonsAnswerTheRewardedReturn) {
    std::vector<bool> answers;
    // The event belongs to the class and outlives this test, while the listener refers to a local
    // vector, hence the handle and the unsubscribe at the end.
    auto handle = M_Ads::OnRewardedReturn.Subscribe([&](bool watched) { answers.push_back(watched); });
    GameObject* yes = Control("Button_RewardedWatched");
    auto* yesButton = yes->AddComponent<ui::Button>();
    yes->AddComponent<Button_RewardedWatched>();
    GameObject* no = Control("Button_RewardedCancelled");
    // Both controls are 200 high and share a centre, so one is moved down by 400 to keep each
    // click on its own button.
    no->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -400});
    no->AddComponent<ui::Button>();
    no->AddComponent<Button_RewardedCancelled>();
    int stale = 0;
    // Added while the button is up, so the off and on below has to drop it; otherwise the click
    // would raise this count.
    yesButton->onClick.Subscribe([&] { ++stale; });
    // Coming up again, the behaviour is the button's only listener.
    yes->SetActive(false);
    yes->SetActive(true);
    world.Step();
    ASSERT_TRUE(ui::ClickByName("Button_RewardedWatched"));
    ASSERT_TRUE(ui::ClickByName("Button_RewardedCancelled"));
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(stale, 0);
    // Hidden, it answers nothing.
    yes->SetActive(false);
    EXPECT_FALSE(yesButton->Press());
    M_Ads::OnRewardedReturn.Unsubscribe(handle);
}

TEST_F(Controls, TheRewardedChildrenFollowTheVideosAvailability) {
    for (auto mode : {sdk::AdsMode::Watch, sdk::AdsMode::None}) {
        sdk::LocalSdkSettings settings;
        settings.ads = mode;
        // Lives for one pass of the loop only, so the SDK is pointed away from it again before the
        // pass ends.
        sdk::LocalSdk local(settings);
        sdk::Sdk::Use(&local, &local);
        GameObject* holder = Control("Rewarded");
        // Kept inactive until both children are assigned, so the component first comes up with its
        // references in place. The same order is used for the next level button below.
        holder->SetActive(false);
        auto* control = holder->AddComponent<RewardedChildControl>();
        GameObject* loaded = world.Create("Loaded", &holder->transform());
        GameObject* missing = world.Create("Missing", &holder->transform());
        control->RewardedLoaded = loaded;
        control->RewardedNotLoaded = missing;
        holder->SetActive(true);
        // Exactly one of the two children may be active: the loaded one when a video can be
        // watched, the other when none can.
        const bool ready = mode == sdk::AdsMode::Watch;
        EXPECT_EQ(RewardedVideo::IsAvailable(), ready);
        EXPECT_EQ(loaded->activeSelf(), ready);
        EXPECT_EQ(missing->activeSelf(), !ready);
        sdk::Sdk::Use(nullptr, nullptr);
        // Removed at once, so the next pass does not meet an older control of the same name.
        world.engine().DestroyImmediate(holder);
    }
}

TEST_F(Controls, TheNextLevelButtonGrowsInThenOpensTheLeaderboardOnce) {
    GameObject* g = Control("ButtonNextLevel");
    g->SetActive(false);
    auto* button = g->AddComponent<ui::Button>();
    auto* next = g->AddComponent<ButtonNextLevel>();
    next->OpeningDelay = 0.5f;
    GameObject* board = world.Create("LeaderBoard");
    board->SetActive(false);
    next->LeaderBoard = board;
    int opened = 0, closed = 0;
    auto h1 = ButtonNextLevel::OnOpenLeaderBoard.Subscribe([&] { ++opened; });
    auto h2 = Transition::OnCloseUnlockPanel.Subscribe([&] { ++closed; });
    g->SetActive(true);
    // Activation alone sets the scale to zero, before any step, so the button is not seen at full
    // size first.
    EXPECT_EQ(g->transform().localScale().x, 0.0f);
    world.StepSeconds(0.45);
    EXPECT_EQ(g->transform().localScale().x, 0.0f);  // still waiting out its delay
    // In total 1.05 seconds have passed: the 0.5 of delay and 0.55 in which to grow to full size.
    world.StepSeconds(0.6);
    EXPECT_NEAR(g->transform().localScale().x, 1.0f, 1e-4f);

    ASSERT_TRUE(ui::ClickByName("ButtonNextLevel"));
    EXPECT_TRUE(board->activeSelf());
    // The button is locked within the click itself, not a frame later with the events. That is why
    // the second press is refused and the count stays at one.
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(opened, 0);  // one frame later
    world.Step(2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(button->Press());
    world.Step(2);
    EXPECT_EQ(opened, 1);
    // Both events outlive the test, and their listeners refer to its local counters.
    ButtonNextLevel::OnOpenLeaderBoard.Unsubscribe(h1);
    Transition::OnCloseUnlockPanel.Unsubscribe(h2);
}

TEST_F(Controls, TheDisablerHandsOverToTheRealButton) {
    GameObject* real = Control("Continue");
    auto* button = real->AddComponent<ui::Button>();
    // Starts out disabled, so finding it enabled at the end can only come from the cover.
    button->SetEnabled(false);
    GameObject* cover = Control("TapToContinue");
    auto* disabler = cover->AddComponent<ButtonDisabler>();
    disabler->button = button;
    // One step is all it takes: no click is sent, and the cover both enables the real button and
    // hides itself.
    world.Step();
    EXPECT_TRUE(button->enabled());
    EXPECT_FALSE(cover->activeSelf());
}
