/*
 * Drives MenuFocus with queued key events and a scripted stick, and checks which control has the
 * focus, where the frame is and what gets pressed. Screen lays out three buttons and records
 * clicks and back requests. Input passes through the same queue and frame steps as in the running
 * program, so a result can be read only after the world has stepped.
 */
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "battle_ui/ButtonBase.h"
#include "map/MenuFocus.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {

// Each control is 300 by 150, so the two in the top row span -350 to -50 and 50 to 350 in x and do
// not overlap.
struct Screen {
    Screen() {
        canvas = m.world->Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        // Two in the top row, one below the first.
        const Vector2 at[] = {{-200, 300}, {200, 300}, {-200, -100}};
        for (int i = 0; i < 3; ++i) {
            GameObject* g = m.world->Create("Control" + std::to_string(i), &canvas->transform());
            auto* rt = g->AddComponent<ui::RectTransform>();
            rt->SetAnchoredPosition(at[i]);
            rt->SetSizeDelta({300, 150});
            g->AddComponent<ui::Image>();
            auto* b = g->AddComponent<ButtonBase>();
            // The index is captured by value, because the loop variable is gone by the time a
            // click arrives.
            b->OnClickEvent.Subscribe([this, i] { clicked.push_back(i); });
            controls.push_back(g);
        }
        GameObject* f = m.world->Create("Frame", &canvas->transform());
        // The frame has no ButtonBase, and it is not among the three focusable controls the first
        // test counts.
        auto* frame = f->AddComponent<ui::RectTransform>();
        focus = m.world->Create("Focus")->AddComponent<MenuFocus>();
        focus->Frame = frame;
        focus->Back = [this] { ++backs; };
        m.world->Step(2);
    }
    // Press and release get a frame each, so the next call with the same key is a fresh press and
    // not a held one.
    void Key(input::Key k) {
        input::InputEvent e;
        e.type = input::InputEvent::Type::KeyDown;
        e.key = k;
        input::Input::Queue(e);
        m.world->Step();
        e.type = input::InputEvent::Type::KeyUp;
        input::Input::Queue(e);
        m.world->Step();
    }
    MenuWorld m;
    GameObject* canvas = nullptr;
    std::vector<GameObject*> controls;
    MenuFocus* focus = nullptr;
    std::vector<int> clicked;
    int backs = 0;
};

}  // namespace

TEST(MenuFocus, KeysMoveThePressAndGoBack) {
    Screen s;
    EXPECT_EQ(MenuFocus::Focusable().size(), 3u);
    EXPECT_FALSE(s.focus->Frame->gameObject().activeSelf());
    s.Key(input::Key::Tab);  // the first key picks the first control in reading order
    EXPECT_EQ(s.focus->focused(), s.controls[0]);
    EXPECT_TRUE(s.focus->Frame->gameObject().activeSelf());
    s.Key(input::Key::Right);
    EXPECT_EQ(s.focus->focused(), s.controls[1]);
    // Nothing lies straight below the second control; the move still finds the one down and to the
    // left.
    s.Key(input::Key::Down);
    EXPECT_EQ(s.focus->focused(), s.controls[2]);
    s.Key(input::Key::Down);  // nothing further down: it stays
    EXPECT_EQ(s.focus->focused(), s.controls[2]);
    // Tab goes on from the last control to the first.
    s.Key(input::Key::Tab);
    EXPECT_EQ(s.focus->focused(), s.controls[0]);
    s.Key(input::Key::Return);
    s.Key(input::Key::Tab);
    s.Key(input::Key::GamepadSouth);
    // Return pressed control 0 and, after one Tab, the gamepad's south button pressed control 1.
    EXPECT_EQ(s.clicked, (std::vector<int>{0, 1}));
    // The frame sits around the focused control.
    const auto frame = s.focus->Frame->screenRect();
    const auto control = s.controls[1]->GetComponent<ui::RectTransform>()->screenRect();
    // The frame reaches past the control on both the left and the right.
    EXPECT_LT(frame.x, control.x);
    EXPECT_GT(frame.x + frame.width, control.x + control.width);
    s.Key(input::Key::Escape);
    s.Key(input::Key::GamepadEast);
    EXPECT_EQ(s.backs, 2);
    // The gamepad's stick: one step per push, however long it is held.
    s.focus->Focus(s.controls[2]);
    input::scripted::SetStick({0, 1});
    s.m.world->Step(10);
    EXPECT_EQ(s.focus->focused(), s.controls[0]);
    // Going from up to right without passing the centre counts as a new push, and ten held frames
    // still move the focus by one control.
    input::scripted::SetStick({0.9f, 0});
    s.m.world->Step(10);
    EXPECT_EQ(s.focus->focused(), s.controls[1]);
    input::scripted::SetStick({0, 0});
    s.m.world->Step();
}

TEST(MenuFocus, OnlyWhatAFingerCouldPressTakesTheFocus) {
    Screen s;
    s.controls[1]->GetComponent<ButtonBase>()->Enable = false;
    EXPECT_EQ(MenuFocus::Focusable().size(), 2u);
    // A panel over the whole screen keeps the focus off the controls under it.
    GameObject* cover = s.m.world->Create("Cover");
    cover->AddComponent<ui::RectTransform>();
    // A separate canvas with a higher sorting order puts the cover in front of the controls.
    cover->AddComponent<ui::Canvas>()->sortingOrder = 50;
    GameObject* img = s.m.world->Create("CoverImage", &cover->transform());
    img->AddComponent<ui::RectTransform>()->Stretch();
    img->AddComponent<ui::Image>();
    // The cover gets a frame to take effect before the focusable controls are asked for again.
    s.m.world->Step();
    EXPECT_TRUE(MenuFocus::Focusable().empty());
    s.Key(input::Key::Return);
    EXPECT_TRUE(s.clicked.empty());
    // With the cover out of the way, the block set next is what keeps the focus empty.
    cover->SetActive(false);
    // Touches blocked (a purchase animating): keys do nothing either.
    ui::EventSystem::Get().SetBlocked(true);
    s.Key(input::Key::Tab);
    EXPECT_EQ(s.focus->focused(), nullptr);
    // The block lives in the shared EventSystem, not in this screen, so it is lifted again.
    ui::EventSystem::Get().SetBlocked(false);
}
