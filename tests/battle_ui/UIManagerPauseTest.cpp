#include <gtest/gtest.h>

#include <string>

#include "UIManagerFixture.h"
#include "app/variants/M_AB.h"
#include "battle/HalfTimeUI.h"
#include "battle_ui/BattlePause.h"
#include "battle_ui/ButtonBase.h"
#include "platform/core/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using input::Key;

TEST(UIManagerPause, EscapeStopsTheClockAndGivesBackItsSpeed) {
    BattleScreens s(1);
    s.StartBattle();
    ASSERT_FLOAT_EQ(s.scale(), GameManager::PlayTimeScale);
    s.Key(Key::Escape);
    EXPECT_TRUE(s.pause->isPaused());
    EXPECT_EQ(s.scale(), 0.0f);
    EXPECT_TRUE(s.Active("PauseCanvas"));
    const float left = s.timer->timeRemaining;
    s.w().StepSeconds(2);
    EXPECT_EQ(s.timer->timeRemaining, left);  // the battle stands still
    s.Key(Key::GamepadStart);
    EXPECT_FALSE(s.pause->isPaused());
    EXPECT_FLOAT_EQ(s.scale(), GameManager::PlayTimeScale);
    EXPECT_FALSE(s.Active("PauseCanvas"));
    s.w().StepSeconds(0.5);
    EXPECT_LT(s.timer->timeRemaining, left);
}

TEST(UIManagerPause, LosingTheWindowsFocusPauses) {
    BattleScreens s(1);
    s.StartBattle();
    Screen::SetFocus(false);
    s.w().Step();
    EXPECT_TRUE(s.pause->isPaused());
    Screen::SetFocus(true);
    s.w().Step(3);
    EXPECT_TRUE(s.pause->isPaused());  // the player resumes, not the window
    // On the stopped clock the panel's button answers at once, without its release animation.
    ASSERT_TRUE(ui::ClickByName("ResumeButton"));
    EXPECT_FALSE(s.pause->isPaused());
    EXPECT_FLOAT_EQ(s.scale(), GameManager::PlayTimeScale);
}

TEST(UIManagerPause, TheSpeedBeforeThePauseComesBack) {
    for (float before : {GameManager::HalfTimeScale, GameManager::WinSlowMotion}) {
        BattleScreens s(1);
        s.StartBattle();
        s.w().time().SetTimeScale(before);
        ASSERT_TRUE(s.pause->Pause());
        s.w().StepSeconds(1);
        s.pause->Resume();
        EXPECT_FLOAT_EQ(s.scale(), before);
    }
}

TEST(UIManagerPause, NoPauseOverAResultOrAClockSomeoneElseStopped) {
    BattleScreens s(1);
    s.StartBattle();
    // An advert holds the clock: resuming from a pause would start the game under it.
    s.w().time().SetTimeScale(0);
    EXPECT_FALSE(s.pause->Pause());
    s.w().time().SetTimeScale(GameManager::PlayTimeScale);
    s.gm->LooseGame();
    s.w().Step();
    s.Key(Key::Escape);
    EXPECT_FALSE(s.pause->isPaused());
    EXPECT_FLOAT_EQ(s.scale(), GameManager::PlayTimeScale);
}

TEST(UIManagerPause, SettingsOpenFromThePausedBattle) {
    BattleScreens s(1);
    s.StartBattle();
    ASSERT_TRUE(s.pause->Pause());
    ASSERT_TRUE(ui::ClickByName("PauseSettingsButton"));
    s.w().StepSeconds(0.4);
    auto* drawer = s.ui->SlideRectTransform.get();
    ASSERT_TRUE(drawer->gameObject().activeInHierarchy());
    EXPECT_NEAR(drawer->anchoredPosition().x, UIManager::SettingsOpenX, 0.5f);  // slid with the clock stopped
    ASSERT_TRUE(ui::ClickByName("SoundButton"));
    EXPECT_EQ(AudioListener::volume.load(), 1.0f);
    // Resuming puts the drawer away again.
    s.Key(Key::Escape);
    s.w().StepSeconds(0.4);
    EXPECT_FALSE(drawer->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(s.scale(), GameManager::PlayTimeScale);
}

// The drawer opened from the pause panel hangs from the top edge; the panel's title stays in
// view below it and the card stays on screen, on phones and on 3:4 tablets alike.
TEST(UIManagerPause, ThePausedTitleStaysClearOfTheSettingsDrawerOnEveryScreen) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{720, 1280}, Size{540, 960}, Size{1080, 2340}, Size{960, 1280}, Size{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Screen::SetSize(size.w, size.h);
        {
            BattleScreens s(1);
            s.StartBattle();
            ASSERT_TRUE(s.pause->Pause());
            ASSERT_TRUE(ui::ClickByName("PauseSettingsButton"));
            s.w().StepSeconds(0.4);
            auto rectOf = [&](const char* name) {
                GameObject* g = s.w().Find(name);
                auto* rt = g ? g->GetComponent<ui::RectTransform>() : nullptr;
                return rt ? rt->screenRect() : ui::Rect{};
            };
            const ui::Rect drawer = rectOf("SettingsDrawer"), title = rectOf("PauseCard_Ribbon"),
                           card = rectOf("PauseCard");
            EXPECT_LE(title.y + title.height, drawer.y);
            EXPECT_GE(card.y, 0.0f);
            // Still pressable where drawn.
            EXPECT_EQ(ui::EventSystem::FindHandler<ui::IPointerClickHandler>(
                          ui::EventSystem::Get().Raycast(rectOf("ResumeButton").center())),
                      s.w().Find("ResumeButton"));
        }
    }
    Screen::SetSize(720, 1280);
}

TEST(UIManagerPause, LeavingFromHalfTimeGoesAtPlaySpeed) {
    BattleScreens s(1);
    s.StartBattle();
    s.w().time().SetTimeScale(GameManager::HalfTimeScale);
    ASSERT_TRUE(s.pause->Pause());
    ASSERT_TRUE(ui::ClickByName("LeaveButton"));
    EXPECT_FLOAT_EQ(s.scale(), GameManager::PlayTimeScale);
    EXPECT_FALSE(s.pause->isPaused());
    EXPECT_FALSE(s.pause->LeaveButton->Enable);
}

// At the half-time break a touch ends the break when no advert can be shown, and that
// starts the clock again. A touch meant for the pause panel must not set the battle
// running under it: the clock stays stopped until the resume, which gives play speed.
TEST(UIManagerPause, TheBreakEndedByATouchOnThePausePanelLeavesTheBattlePaused) {
    BattleScreens s(1);
    GameObject* abObject = s.w().Create("M_AB");
    abObject->SetActive(false);
    auto* ab = abObject->AddComponent<M_AB>();
    ab->CurrentAB = AB::Halftime;
    M_AB::II = ab;
    s.StartBattle();
    HalfTimeUI* banner = s.timer->halfTimeUI.get();
    ASSERT_TRUE(banner && banner->isActiveAndEnabled());
    banner->StartTimer();
    banner->TimeisUp();
    s.w().StepSeconds(0.6);
    ASSERT_FLOAT_EQ(s.scale(), GameManager::HalfTimeScale);
    ASSERT_TRUE(s.pause->Pause());

    input::InputEvent down;
    down.type = input::InputEvent::Type::FingerDown;
    down.position = {360, 640};
    input::Input::Queue(down);
    s.w().Step();
    input::InputEvent up = down;
    up.type = input::InputEvent::Type::FingerUp;
    input::Input::Queue(up);
    s.w().Step();
    EXPECT_TRUE(s.pause->isPaused());
    EXPECT_EQ(s.scale(), 0.0f);
    const float left = s.timer->timeRemaining;
    s.w().StepSeconds(1);
    EXPECT_EQ(s.timer->timeRemaining, left);

    s.pause->Resume();
    EXPECT_FLOAT_EQ(s.scale(), GameManager::PlayTimeScale);
    M_AB::II = nullptr;
}
