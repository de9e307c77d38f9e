#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiTesting.h"

namespace platform::ui::test {
namespace {

using EventsTest = UiFixture;

// The handler keeps a reference to clicks, so the caller's counter must outlive any click on the
// button.
Button* AddButton(RectTransform* rt, int& clicks) {
    auto* b = rt->gameObject().AddComponent<Button>();
    b->onClick.Subscribe([&clicks] { ++clicks; });
    return b;
}

TEST_F(EventsTest, TopmostHitFollowsSortingOrderThenHierarchy) {
    auto* low = MakeCanvas("Low", 5);
    auto* high = MakeCanvas("High", 10);
    MakeBox("UnderHigh", high, {0, 0}, {200, 200});
    // Larger than the box above it on purpose: OverLow reaches 200 from the centre and UnderHigh
    // 100, so a point 150 to the side hits OverLow alone.
    MakeBox("OverLow", low, {0, 0}, {400, 400});
    // The canvas created first but with the higher order wins.
    EXPECT_EQ(EventSystem::Get().Raycast({540, 960})->name(), "UnderHigh");
    EXPECT_EQ(EventSystem::Get().Raycast({540 + 150, 960})->name(), "OverLow");
    // Within a canvas, later siblings are on top.
    MakeBox("Later", high, {0, 0}, {100, 100});
    EXPECT_EQ(EventSystem::Get().Raycast({540, 960})->name(), "Later");
    // A nested canvas with its own order goes under a lower root.
    auto* nested = MakeBox("Nested", high, {0, 0}, {50, 50});
    // With overrideSorting on, the nested canvas is ranked by its own order, not by its place
    // under High. Order 1 puts it below High at 10, so "Later" still wins; order 20 lifts it
    // above.
    auto* nc = nested->gameObject().AddComponent<Canvas>();
    nc->overrideSorting = true;
    nc->sortingOrder = 1;
    EXPECT_EQ(EventSystem::Get().Raycast({540, 960})->name(), "Later");
    nc->sortingOrder = 20;
    EXPECT_EQ(EventSystem::Get().Raycast({540, 960})->name(), "Nested");
    // Graphics that are not raycast targets, or inactive, are passed through.
    nested->gameObject().GetComponent<Image>()->raycastTarget = false;
    // With Nested passed through and Later inactive, the next graphic down is UnderHigh.
    high->transform().Find("Later")->gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::Get().Raycast({540, 960})->name(), "UnderHigh");
    EXPECT_EQ(EventSystem::Get().Raycast({5, 5}), nullptr);
}

TEST_F(EventsTest, ButtonClicksOnlyWhenPressedAndReleasedOverIt) {
    auto* canvas = MakeCanvas();
    int clicks = 0;
    AddButton(MakeBox("Play", canvas, {0, 0}, {200, 100}), clicks);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    // Released outside: no click.
    input::scripted::FingerDown(0, {540, 960});
    // The press gets its own step, so it is seen on the button before the finger moves.
    world.Step();
    // The button spans x 440 to 640, so 900 is well outside it when the finger lifts.
    input::scripted::FingerMove(0, {900, 960});
    input::scripted::FingerUp(0, {900, 960});
    world.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ClickByName("Play"));
    EXPECT_EQ(clicks, 2);
}

// Hears what reaches its object, in order, with the pointer's id.
struct PointerLog : Component, IPointerEnterHandler, IPointerExitHandler, IPointerClickHandler {
    std::vector<std::string> calls;
    void OnPointerEnter(PointerEventData& e) override {
        calls.push_back("enter" + std::to_string(e.pointerId));
    }
    void OnPointerExit(PointerEventData& e) override {
        calls.push_back("exit" + std::to_string(e.pointerId));
    }
    void OnPointerClick(PointerEventData& e) override {
        calls.push_back("click" + std::to_string(e.pointerId));
    }
};

TEST_F(EventsTest, AMoveAndAClickInOneFrameReachTheControlInTheirOrder) {
    auto* canvas = MakeCanvas();
    auto* log = MakeBox("Tab", canvas, {0, 0}, {200, 100})->gameObject().AddComponent<PointerLog>();
    input::scripted::Hover({100, 100});
    world.Step();
    // The mouse arrives and clicks before the next frame: the hover came first, so it
    // enters first; nothing enters after the click.
    input::scripted::Hover({540, 960});
    input::scripted::FingerDown(0, {540, 960});
    input::scripted::FingerUp(0, {540, 960});
    world.Step();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter-1", "enter0", "click0", "exit0"}));
    // Clicked and moved off within a frame: it is left, by the hover too.
    log->calls.clear();
    input::scripted::FingerDown(0, {540, 960});
    input::scripted::FingerUp(0, {540, 960});
    input::scripted::Hover({100, 100});
    world.Step();
    ASSERT_FALSE(log->calls.empty());
    EXPECT_NE(std::find(log->calls.begin(), log->calls.end(), "click0"), log->calls.end());
    EXPECT_EQ(log->calls.back().rfind("exit", 0), 0u);
    EXPECT_EQ(EventSystem::Get().pointer(-1)->pointerEnter.get(), nullptr);
}

TEST_F(EventsTest, BlockedPointersNeverReachTheWidgetsBelow) {
    auto* canvas = MakeCanvas();
    int clicks = 0;
    AddButton(MakeBox("Play", canvas, {0, 0}, {200, 100}), clicks);
    // A press in progress when an overlay takes the screen ends without a click.
    input::scripted::FingerDown(0, {540, 960});
    world.Step();
    EventSystem::Get().SetBlocked(true);
    input::scripted::FingerUp(0, {540, 960});
    world.Step();
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    // Lifting the block must not revive the earlier press: the next tap brings the count to 1, not
    // 2.
    EventSystem::Get().SetBlocked(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, AClickThatOpensABlockingOverlayIsSafe) {
    auto* canvas = MakeCanvas();
    int clicks = 0;
    auto* b = AddButton(MakeBox("ShowAd", canvas, {0, 0}, {200, 100}), clicks);
    // As when a button opens an advert: the block starts inside the click handler.
    b->onClick.Subscribe([] { EventSystem::Get().SetBlocked(true); });
    input::scripted::FingerDown(1, {100, 100});  // a second finger held elsewhere
    world.Step();
    Tap({540, 960});
    // Both handlers of this click ran: the one that counts and the one that sets the block.
    EXPECT_EQ(clicks, 1);
    world.Step();
    EXPECT_EQ(EventSystem::Get().pointer(1), nullptr);  // ended by the block on the next frame
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    EventSystem::Get().SetBlocked(false);
    // Finger 1's pointer has already ended, so its late release must do no harm to the tap that
    // follows.
    input::scripted::FingerUp(1, {100, 100});
    world.Step();
    Tap({540, 960});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventsTest, NonInteractableButtonIgnoresClicksAndStillBlocks) {
    auto* canvas = MakeCanvas();
    int backClicks = 0, frontClicks = 0;
    AddButton(MakeBox("Back", canvas, {0, 0}, {400, 400}), backClicks);
    Button* front = AddButton(MakeBox("Front", canvas, {0, 0}, {200, 200}), frontClicks);
    front->interactable = false;
    Tap({540, 960});
    EXPECT_EQ(frontClicks, 0);
    EXPECT_EQ(backClicks, 0);  // the disabled button still covers the one behind
    // Press called from code is refused as well, and reports it by returning false.
    EXPECT_FALSE(front->Press());
    front->interactable = true;
    Tap({540, 960});
    EXPECT_EQ(frontClicks, 1);
}

// Button sits in Inner, which sits in Panel, and both of those carry a group, so each setting can
// be tried on the outer or the inner level.
TEST_F(EventsTest, CanvasGroupsCombineDownTheHierarchy) {
    auto* canvas = MakeCanvas();
    auto* panel = MakeBox("Panel", canvas, {0, 0}, {600, 600});
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    auto* inner = MakeBox("Inner", panel, {0, 0}, {300, 300});
    auto* innerGroup = inner->gameObject().AddComponent<CanvasGroup>();
    int clicks = 0;
    auto* button = AddButton(MakeBox("Button", inner, {0, 0}, {100, 100}), clicks);
    GameObject& bg = button->gameObject();

    group->alpha = 0.5f;
    innerGroup->alpha = 0.5f;
    // Alphas multiply down the tree: 0.5 * 0.5 = 0.25. Ignoring the parent groups leaves just the
    // inner 0.5.
    EXPECT_FLOAT_EQ(GroupAlpha(bg), 0.25f);
    EXPECT_FLOAT_EQ(bg.GetComponent<Image>()->drawColor().a, 0.25f);
    innerGroup->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(GroupAlpha(bg), 0.5f);
    // Restored before the next part, which relies on the outer group reaching the button.
    innerGroup->ignoreParentGroups = false;

    // Switched off on the outer group alone; the inner group and the button stay interactable
    // themselves, yet the button must refuse the tap.
    group->interactable = false;
    EXPECT_FALSE(GroupInteractable(bg));
    EXPECT_FALSE(button->IsInteractable());
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);

    // Not blocking raycasts: the pointer goes through to what lies behind.
    innerGroup->blocksRaycasts = false;
    // The inner group's setting covers both Inner and Button, so the ray falls through to Panel,
    // whose own group still blocks.
    EXPECT_EQ(EventSystem::Get().Raycast({540, 960})->name(), "Panel");
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, PointerEnterExitDownUpReachTheHandler) {
    // Writes each event to one string, so that a single comparison checks both which events came
    // and in what order.
    struct Probe : Component,
                   IPointerEnterHandler,
                   IPointerExitHandler,
                   IPointerDownHandler,
                   IPointerUpHandler,
                   IPointerClickHandler {
        std::string log;
        void OnPointerEnter(PointerEventData&) override { log += "enter "; }
        void OnPointerExit(PointerEventData&) override { log += "exit "; }
        void OnPointerDown(PointerEventData&) override { log += "down "; }
        void OnPointerUp(PointerEventData&) override { log += "up "; }
        void OnPointerClick(PointerEventData&) override { log += "click "; }
    };
    auto* canvas = MakeCanvas();
    auto* box = MakeBox("Box", canvas, {0, 0}, {200, 200}, false);
    auto* probe = box->gameObject().AddComponent<Probe>();
    // The hit graphic is a child; the handler on its parent receives the events.
    MakeBox("Icon", box, {0, 0}, {100, 100});
    input::scripted::Hover({540, 960});
    world.Step();
    input::scripted::Hover({0, 0});
    world.Step();
    EXPECT_EQ(probe->log, "enter exit ");
    // Cleared so that the log below holds the tap's events alone.
    probe->log.clear();
    Tap({540, 960});
    // The tap brings its own enter before the press. The click follows the release, and exit comes
    // last, once the finger is gone.
    EXPECT_EQ(probe->log, "enter down up click exit ");
}

TEST_F(EventsTest, ToggleGroupKeepsExactlyOneOn) {
    auto* canvas = MakeCanvas();
    auto* group = canvas->gameObject().AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        // The centres are 300 apart and the boxes 200 wide, so they do not overlap and a tap
        // reaches one toggle.
        auto* t = MakeBox("Toggle" + std::to_string(i), canvas, {-300.0f + 300 * i, 0}, {200, 200})
                      ->gameObject()
                      .AddComponent<Toggle>();
        // i is captured by value, since each handler needs its own index after the loop has moved
        // on.
        t->onValueChanged.Subscribe([&changes, i](bool) { ++changes[i]; });
        t->SetGroup(group);
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    Tap({540 + 300, 960});  // the third
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[2]});
    // The first toggle changed twice, on by code and off when the third took over; the third
    // changed once and the second not at all.
    EXPECT_EQ(changes, (std::vector<int>{2, 0, 1}));
    // Clicking the one that is on cannot leave the group empty...
    Tap({540 + 300, 960});
    EXPECT_TRUE(toggles[2]->isOn());
    // ...unless the group allows it.
    group->allowSwitchOff = true;
    Tap({540 + 300, 960});
    EXPECT_FALSE(group->AnyTogglesOn());
    // Without notify, no event.
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes[1], 0);
    EXPECT_TRUE(toggles[1]->isOn());
}

TEST_F(EventsTest, SliderValueFromCodeAndPointer) {
    auto* canvas = MakeCanvas();
    auto* rt = MakeBox("Slider", canvas, {0, 0}, {1000, 50});
    auto* fill = MakeBox("Fill", rt, {0, 0}, {0, 0});
    // Stretched over the track, the fill has no size of its own; its width comes from the slider's
    // value.
    fill->Stretch();
    auto* s = rt->gameObject().AddComponent<Slider>();
    s->fillRect = fill;
    s->minValue = 10;
    s->maxValue = 20;
    std::vector<float> seen;
    s->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    s->SetValue(25);
    EXPECT_FLOAT_EQ(s->value(), 20);  // clamped
    // (12.5 - 10) / (20 - 10) = 0.25, so the fill covers 250 of the 1000 wide track.
    s->SetValue(12.5f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.25f);
    EXPECT_NEAR(fill->canvasRect().width, 250, 0.01f);
    // Pressing at three quarters of the track, then dragging to the end.
    input::scripted::FingerDown(0, {40 + 750, 960});
    world.Step();
    // The track is centred on 540 and starts at x 40, so 790 is 0.75 of the way: 10 + 0.75 * 10 =
    // 17.5.
    EXPECT_NEAR(s->value(), 17.5f, 1e-3f);
    // 1075 lies past the track's right end at 1040; the drag goes on outside the slider and the
    // value stops at the maximum.
    input::scripted::FingerMove(0, {1075, 960});
    world.Step();
    EXPECT_NEAR(s->value(), 20, 1e-3f);
    input::scripted::FingerUp(0, {1075, 960});
    world.Step();
    s->wholeNumbers = true;
    s->SetValue(13.4f);
    EXPECT_FLOAT_EQ(s->value(), 13);
    // One event per change, with the value after clamping or rounding: 25 was reported as 20 and
    // 13.4 as 13. The release adds none. Unlike the checks with a tolerance above, this comparison
    // is exact.
    EXPECT_EQ(seen, (std::vector<float>{20, 12.5f, 17.5f, 20, 13}));
}

}  // namespace
}  // namespace platform::ui::test

namespace platform::ui::test {
namespace {

TEST_F(EventsTest, ControlStateTintsItsGraphicWhenDrawn) {
    auto* canvas = MakeCanvas();
    auto* box = MakeBox("Tinted", canvas, {0, 0}, {200, 200});
    auto* img = box->gameObject().GetComponent<Image>();
    // A green of 0.5 tells multiplying from replacing: the pressed tint must give 0.5 *
    // pressedColor.g, not pressedColor.g itself.
    img->color = {1, 0.5f, 1, 1};
    auto* b = box->gameObject().AddComponent<Button>();
    // An idle button leaves the image's own colour unchanged.
    EXPECT_EQ(img->drawColor(), img->color);
    input::scripted::FingerDown(0, {540, 960});
    world.Step();
    EXPECT_NEAR(img->drawColor().g, 0.5f * b->pressedColor.g, 1e-5f);
    input::scripted::FingerUp(0, {540, 960});
    world.Step();
    b->interactable = false;
    // The image's own alpha is 1, so the product is the disabled alpha itself.
    EXPECT_NEAR(img->drawColor().a, b->disabledColor.a, 1e-5f);
    // A target elsewhere in the tree: the child is tinted, the button's own image is not.
    auto* child = MakeBox("Face", box, {0, 0}, {100, 100});
    b->targetGraphic = child->gameObject().GetComponent<Image>();
    // The button is still disabled, but its own image returns to its plain colour as soon as the
    // target moves, with no step in between.
    EXPECT_EQ(img->drawColor(), img->color);
    EXPECT_NEAR(b->targetGraphic->drawColor().a, b->disabledColor.a, 1e-5f);
}

}  // namespace
}  // namespace platform::ui::test
