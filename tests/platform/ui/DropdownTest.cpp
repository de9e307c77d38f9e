/*
 * Drives a Dropdown through simulated taps and direct calls, and checks its value, caption, events
 * and the objects its open list is made of. The fixture builds a canvas, places the control and
 * records each reported value, so a test can compare the whole event history at its end. Objects
 * of the open list are found by names built from the control's own, such as "Quality List",
 * "Quality Blocker" and "Quality Item 2". Removal is checked through the world after a Step, while
 * the expanded flag is checked straight after the action that closes the list.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTesting.h"

namespace platform::ui::test {
namespace {

// Holds the canvas and the event log shared by the tests. A test that needs another parent for its
// control, like the mask test, fills in canvas itself and gets no event log.
class DropdownTest : public UiFixture {
protected:
    // Subscribes last, so changes starts out empty whatever creation and placement did. The
    // default position puts the control at the screen centre, which is why tests can open it with
    // a tap at {540, 960}.
    Dropdown* Make(Vector2 pos = {0, 0}, std::vector<std::string> opts = {"Low", "Medium", "High"}) {
        canvas = MakeCanvas();
        auto* d = Dropdown::Create(*canvas, "Quality", std::move(opts));
        d->GetComponent<RectTransform>()->SetAnchoredPosition(pos);
        d->onValueChanged.Subscribe([this](int v) { changes.push_back(v); });
        return d;
    }
    RectTransform* canvas = nullptr;
    // Values passed to onValueChanged, in order; an unwanted extra event shows up as an extra
    // element.
    std::vector<int> changes;
};

TEST_F(DropdownTest, TapOpensListAndChoosingAnOptionClosesIt) {
    Dropdown* d = Make();
    EXPECT_EQ(d->captionText->text, "Low");
    Tap({540, 960});
    ASSERT_TRUE(d->isExpanded());
    ASSERT_NE(world.Find("Quality Item 2"), nullptr);
    // The list hangs under the control, as wide as it.
    Rect control = d->GetComponent<RectTransform>()->screenRect();
    // Screen y grows upward here, so y + height is the top edge of the first row and must not lie
    // above control.y, the bottom edge of the control.
    Rect row = world.Find("Quality Item 0")->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(row.width, control.width, 0.01f);
    EXPECT_LT(row.y + row.height, control.y + 0.01f);

    auto p = ScreenCenterOf("Quality Item 2");
    ASSERT_TRUE(p);
    Tap(*p);
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(d->captionText->text, "High");
    // Asked before the step below: a closed list must already be out of reach by name, even if its
    // objects have yet to be destroyed.
    EXPECT_EQ(GameObject::Find("Quality Item 2"), nullptr);
    world.Step();
    EXPECT_EQ(world.Find("Quality List"), nullptr);  // destroyed, not only hidden
    EXPECT_EQ(world.Find("Quality Blocker"), nullptr);
    // Choosing the option already chosen closes the list without an event.
    ASSERT_TRUE(ClickByName("Quality"));
    ASSERT_TRUE(ClickByName("Quality Item 2"));
    // Still the single 2 from the first choice; picking the same option again added nothing.
    EXPECT_EQ(changes, std::vector<int>{2});
}

// The button lies 600 units above the control, away from the list that hangs below, so a click on
// it counts as a click outside.
TEST_F(DropdownTest, ClickOutsideClosesWithoutChangingAndDoesNotReachWhatIsBehind) {
    Dropdown* d = Make();
    int behind = 0;
    auto* other = MakeBox("Other", canvas, {0, 600}, {300, 100});
    other->gameObject().AddComponent<Button>()->onClick.Subscribe([&] { ++behind; });
    ASSERT_TRUE(ClickByName("Quality"));
    ASSERT_TRUE(d->isExpanded());
    // The blocker takes the click meant for the button.
    EXPECT_FALSE(ClickByName("Other"));
    EXPECT_EQ(behind, 0);
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value(), 0);
    EXPECT_TRUE(changes.empty());
    // Closed, the button works again; clicking the control itself toggles the list too.
    EXPECT_TRUE(ClickByName("Other"));
    EXPECT_EQ(behind, 1);
    // The first click opens the list and the second closes it. Their results are left unchecked,
    // as the end state is what matters.
    ClickByName("Quality");
    ClickByName("Quality");
    EXPECT_FALSE(d->isExpanded());
}

// Guards two ways a list could be lost: clipped by the mask of the panel its control sits in, or
// covered by a canvas with a high sorting order.
TEST_F(DropdownTest, ListDrawsAboveOtherCanvasesAndEscapesMasks) {
    canvas = MakeCanvas();
    // The control sits in a small masked panel; a higher canvas covers the area below it.
    auto* panel = MakeBox("Panel", canvas, {0, 0}, {600, 120});
    panel->gameObject().AddComponent<RectMask>();
    auto* d = Dropdown::Create(*panel, "Quality", {"Low", "Medium", "High"});
    auto* top = MakeCanvas("Hud", 500);
    // Centred 250 below the middle and 400 tall, the cover reaches from 50 to 450 below it, over
    // the area where the list opens.
    MakeBox("HudCover", top, {0, -250}, {1080, 400});
    ASSERT_TRUE(ClickByName("Quality"));
    ASSERT_TRUE(d->isExpanded());
    auto p = ScreenCenterOf("Quality Item 1");
    ASSERT_TRUE(p);
    EXPECT_EQ(EventSystem::Get().Raycast(*p), world.Find("Quality Item 1"));
    auto graphics = CollectGraphics();
    ASSERT_FALSE(graphics.empty());
    // The last collected graphic carries the list's order, so the Hud canvas at 500 does not come
    // after it.
    EXPECT_EQ(graphics.back().order, d->listSortingOrder);
    EXPECT_TRUE(ClickByName("Quality Item 1"));
    EXPECT_EQ(d->value(), 1);
}

TEST_F(DropdownTest, ValueSettersClampNotifyOnlyOnChangeAndRefreshCaption) {
    Dropdown* d = Make();
    d->SetValueWithoutNotify(1);
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(d->captionText->text, "Medium");
    EXPECT_TRUE(changes.empty());
    // The value is already 1 from the silent setter, so this call has nothing to report.
    d->SetValue(1);
    EXPECT_TRUE(changes.empty());
    // With three options the index is held to 0..2: 99 becomes 2 and -5 becomes 0. The events
    // carry the clamped values, hence {2, 0} below.
    d->SetValue(99);
    EXPECT_EQ(d->value(), 2);
    d->SetValue(-5);
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
    // Options edited in place show after RefreshShownValue.
    d->options[0] = "Potato";
    EXPECT_EQ(d->captionText->text, "Low");
    d->RefreshShownValue();
    EXPECT_EQ(d->captionText->text, "Potato");
    d->ClearOptions();
    EXPECT_EQ(d->captionText->text, "");
    ClickByName("Quality");
    EXPECT_FALSE(d->isExpanded());  // nothing to list
    // A cleared dropdown stays usable: new options are accepted and index 1 now names "B".
    d->AddOptions({"A", "B"});
    d->SetValue(1);
    EXPECT_EQ(d->captionText->text, "B");
}

TEST_F(DropdownTest, NearTheBottomTheListOpensAboveAndLongListsScroll) {
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) many.push_back("Option " + std::to_string(i));
    // 880 below the centre leaves about 80 units to the bottom edge of the screen, too little for
    // the list, so it has to open upward.
    Dropdown* d = Make({0, -880}, many);
    // Set silently so that changes stays empty, and far enough down the 20 options that the list
    // must scroll to show it.
    d->SetValueWithoutNotify(15);
    ASSERT_TRUE(ClickByName("Quality"));
    ASSERT_TRUE(d->isExpanded());
    Rect control = d->GetComponent<RectTransform>()->screenRect();
    Rect list = world.Find("Quality List")->GetComponent<RectTransform>()->screenRect();
    // The list's bottom edge rests on the control's top edge.
    EXPECT_NEAR(list.y, control.y + control.height, 0.01f);
    EXPECT_NEAR(list.height, d->maxVisibleItems * d->itemHeight + 16, 0.01f);
    // Every option has a row, the chosen one is scrolled into the list's view and
    // rows outside the view cannot be hit.
    ASSERT_NE(d->item(19), nullptr);
    Rect chosen = d->item(15)->GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(list.Contains(chosen.center()));
    Rect first = d->item(0)->GetComponent<RectTransform>()->screenRect();
    EXPECT_FALSE(list.Contains(first.center()));
    // The row exists and has a rectangle, but the raycast must respect the list's clipping and not
    // return it.
    EXPECT_NE(EventSystem::Get().Raycast(first.center()), d->item(0));
    EXPECT_TRUE(ClickByName("Quality Item 15"));
    EXPECT_EQ(d->value(), 15);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, NotInteractableStaysShutAndDisablingCloses) {
    Dropdown* d = Make();
    d->interactable = false;
    ClickByName("Quality");
    EXPECT_FALSE(d->isExpanded());
    d->interactable = true;
    ClickByName("Quality");
    ASSERT_TRUE(d->isExpanded());
    // Deactivation has to close the list itself, blocker included; a blocker left behind would go
    // on taking clicks meant for other widgets.
    d->gameObject().SetActive(false);
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(GameObject::Find("Quality Blocker"), nullptr);
    // Lets the first list go before the control is opened again, since the second one uses the
    // same names.
    world.Step();
    // Destroying the control while open takes its list along.
    d->gameObject().SetActive(true);
    ClickByName("Quality");
    ASSERT_TRUE(d->isExpanded());
    // d is not used after this; the check that follows goes by name through the world.
    world.engine().Destroy(&d->gameObject());
    world.Step();
    EXPECT_EQ(world.Find("Quality List"), nullptr);
}

}  // namespace
}  // namespace platform::ui::test
