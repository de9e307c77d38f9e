// Objects under a pointer die all the time (a closed list, a scene change, a despawned
// row): the event system and the widgets must let go of them. Run under the address
// sanitizer these catch any read of a freed object.
#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiTesting.h"

namespace platform::ui::test {
namespace {

// Writes every pointer event it gets into a journal the test owns (it outlives the object).
class Recorder final : public Component,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
public:
    // Null until MakeTarget points it at the fixture's journal; Note drops events while it is
    // null.
    std::vector<std::string>* journal = nullptr;
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

private:
    // Writes one line per event as the object's name, a space and the event, such as "Later
    // click". Heard relies on the space, and the tests compare whole lines.
    void Note(const char* what) {
        if (journal) journal->push_back(gameObject().name() + " " + what);
    }
};

// Fixture with a shared journal and pointer helpers. Each helper queues one scripted input and
// steps one frame, so the event system has handled it before the next input or check.
class PointerLifetimeTest : public UiFixture {
protected:
    // The box has an Image and is 300 by 300. At the default position it spans x 390 to 690 and y
    // 810 to 1110 on the screen, so points up to 150 units from the centre along one axis hit it
    // and {5, 5} misses it.
    Recorder* MakeTarget(const std::string& name, RectTransform* parent, Vector2 pos = {0, 0}) {
        auto* r = MakeBox(name, parent, pos, {300, 300})->gameObject().AddComponent<Recorder>();
        r->journal = &journal;
        return r;
    }
    // The search from position 0 accepts a match only at the start of a line. With the added
    // space, "Doomed" does not match a longer name that begins the same way.
    bool Heard(const std::string& name) const {
        for (auto& line : journal)
            if (line.rfind(name + " ", 0) == 0) return true;
        return false;
    }
    void Hover(Vector2 p) {
        input::scripted::Hover(p);
        world.Step();
    }
    void Down(Vector2 p) {
        input::scripted::FingerDown(0, p);
        world.Step();
    }
    void Move(Vector2 p) {
        input::scripted::FingerMove(0, p);
        world.Step();
    }
    void Up(Vector2 p) {
        input::scripted::FingerUp(0, p);
        world.Step();
    }

    // The middle of the 1080 by 1920 screen that UiFixture sets, and so the centre of a box made
    // at the default position.
    const Vector2 centre{540, 960};
    std::vector<std::string> journal;
};

TEST_F(PointerLifetimeTest, HoveredPressedAndDraggedObjectsThatDieGetNoMoreEvents) {
    struct Case {
        const char* what;
        bool hover, press, drag;
    };
    // Hover goes through the mouse while press and drag go through finger 0, so the last case has
    // two pointers on the same object when it dies.
    const Case cases[] = {
        {"hovered", true, false, false},
        {"pressed", false, true, false},
        {"dragged", false, true, true},
        {"hovered and dragged", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        auto* canvas = MakeCanvas();
        Recorder* doomed = MakeTarget("Doomed", canvas);
        if (c.hover) Hover(centre);
        if (c.press) Down(centre);
        if (c.drag) Move(centre + Vector2(60, 0));
        // If the object had heard nothing while alive, its silence after the destroy would prove
        // nothing.
        ASSERT_FALSE(journal.empty());

        // From here on the journal holds just what arrives once the destroy has been asked for,
        // including during the frame in which the object goes.
        journal.clear();
        Destroy(&doomed->gameObject());
        world.Step();  // gone at the end of this frame
        // Another object now under the pointer, maybe where the old one lay in memory.
        MakeTarget("Newcomer", canvas);
        // Finger 0 is still down from before the destroy. It travels 120 units over the newcomer,
        // comes back and lifts there, which would look like a click if the press were handed over
        // to the new object.
        if (c.press) {
            Move(centre + Vector2(120, 0));
            Move(centre);
            Up(centre);
        }
        // The first point lies inside the newcomer and the second outside it, so the mouse enters
        // and then leaves after the old target has died.
        Hover(centre + Vector2(10, 0));
        Hover({5, 5});
        EXPECT_FALSE(Heard("Doomed"));
        // A press that began on the dead object clicks nothing else.
        for (auto& line : journal) EXPECT_NE(line, "Newcomer click");
        // Shows that the mouse still delivers events after losing its target, so the silence of
        // the old object does not come from a dead pointer.
        if (c.hover) {
            EXPECT_TRUE(Heard("Newcomer"));
        }

        // The next case builds its own canvas at the same place, and a newcomer left behind could
        // take its events.
        Destroy(&canvas->gameObject());
        world.Step();
    }
    // The pointers still work afterwards.
    journal.clear();
    auto* canvas = MakeCanvas();
    MakeTarget("Later", canvas);
    // A complete press and release on a fresh object must give a click, so no pointer is left
    // stuck by the four cases.
    Tap(centre);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Later click"), journal.end());
}

TEST_F(PointerLifetimeTest, ASceneChangeUnderAHeldAndAHoveringPointerIsSafe) {
    auto& scenes = world.engine().scenes();
    // Returns a scene builder that keeps its own copy of the prefix, because the builder runs at
    // the load, after this call has returned. Both scenes put a target of the same size at the
    // same place.
    auto build = [this](const std::string& prefix) {
        return [this, prefix](SceneBuild&) {
            auto* canvas = MakeCanvas(prefix + " Canvas");
            MakeTarget(prefix + " Target", canvas);
        };
    };
    scenes.Register("First", 0, build("First"));
    scenes.Register("Second", 1, build("Second"));
    ASSERT_TRUE(scenes.LoadScene("First"));
    world.Step();
    ASSERT_NE(GameObject::Find("First Target"), nullptr);

    Hover(centre);
    input::scripted::FingerDown(1, centre);  // a second finger that stays down across the change
    // One step handles both the hover queued above and the second finger going down.
    world.Step();
    Down(centre);
    Move(centre + Vector2(50, 0));
    // Events for the first scene's target were expected up to here; after the load there must be
    // none.
    journal.clear();
    ASSERT_TRUE(scenes.LoadScene("Second"));
    world.Step();
    ASSERT_EQ(GameObject::Find("First Target"), nullptr);
    ASSERT_NE(GameObject::Find("Second Target"), nullptr);

    // Finger 0 went down in the first scene and lifts over the second scene's target, so a press
    // carried across the change would show up as a click.
    Move(centre + Vector2(-50, 0));
    Up(centre);
    // The move and the lift of the second finger reach the event system in the same frame, unlike
    // those of finger 0.
    input::scripted::FingerMove(1, centre + Vector2(0, 80));
    input::scripted::FingerUp(1, centre + Vector2(0, 80));
    world.Step();
    Hover(centre + Vector2(20, 20));
    EXPECT_FALSE(Heard("First Target"));
    // Both fingers went down on the first target, so neither release may click the object that
    // took its place.
    for (auto& line : journal) EXPECT_NE(line, "Second Target click");
}

TEST_F(PointerLifetimeTest, MovingTheMouseAfterADropdownPickIsSafe) {
    auto* canvas = MakeCanvas();
    auto* d = Dropdown::Create(*canvas, "Quality", {"Low", "Medium", "High"});
    // As in a window: the mouse hovers before, during and after each click.
    Hover(centre);
    Down(centre);
    Up(centre);
    ASSERT_TRUE(d->isExpanded());
    // The item exists only while the list is open, so its place is looked up after the first
    // click.
    auto p = ScreenCenterOf("Quality Item 1");
    ASSERT_TRUE(p);
    Hover(*p);
    Down(*p);
    Up(*p);
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value(), 1);
    world.Step();  // the list is destroyed now
    ASSERT_EQ(world.Find("Quality List"), nullptr);
    // Hovers where the picked item used to be, so the mouse must let go of a target that died
    // beneath it.
    Hover(*p + Vector2(5, 5));
    Hover(centre);
    Hover({5, 5});
    // Open and close by the blocker, then move again.
    Down(centre);
    Up(centre);
    ASSERT_TRUE(d->isExpanded());
    // The corner lies away from the dropdown and its list, so this click closes the list without
    // picking an item.
    Hover({5, 5});
    Down({5, 5});
    Up({5, 5});
    EXPECT_FALSE(d->isExpanded());
    world.Step();
    Hover({50, 50});
    // Closing through the blocker keeps the value picked earlier.
    EXPECT_EQ(d->value(), 1);
}

// Widgets keep references to parts that game code may destroy on its own.
TEST_F(PointerLifetimeTest, WidgetsOutliveThePartsTheyPointAt) {
    auto* canvas = MakeCanvas();

    auto* sliderRt = MakeBox("Slider", canvas, {0, 600}, {600, 60});
    auto* slider = sliderRt->gameObject().AddComponent<Slider>();
    RectTransform* fill = MakeBox("Fill", sliderRt, {0, 0}, {10, 10});
    RectTransform* knob = MakeBox("Knob", sliderRt, {0, 0}, {40, 40});
    slider->fillRect = fill;
    slider->handleRect = knob;

    auto* toggleRt = MakeBox("Toggle", canvas, {0, 300}, {100, 100});
    auto* toggle = toggleRt->gameObject().AddComponent<Toggle>();
    GameObject* check = &MakeBox("Check", toggleRt, {0, 0}, {50, 50})->gameObject();
    toggle->graphic = check;

    auto* d = Dropdown::Create(*canvas, "Quality", {"Low", "High"});
    d->GetComponent<RectTransform>()->SetAnchoredPosition({0, -300});
    // The dropdown makes its own label and the joystick its own background, so the test finds both
    // by name. The check for null below catches a name that no longer matches.
    GameObject* caption = world.Find("Quality Label");

    auto* stick = Joystick::Create(*MakeBox("StickArea", canvas, {0, -700}, {400, 400}, false));
    GameObject* stickBase = world.Find("MainJoystickBackground");

    auto* view = MakeBox("View", canvas, {0, 0}, {300, 200});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    RectTransform* content = MakeBox("Content", view, {0, 0}, {300, 800}, false);
    scroll->content = content;
    // Runs a frame while the parts are alive, so the widgets lose parts they have already worked
    // with.
    world.Step();

    for (GameObject* g :
         {&fill->gameObject(), &knob->gameObject(), check, caption, stickBase, &content->gameObject()}) {
        ASSERT_NE(g, nullptr);
        Destroy(g);
    }
    // The parts go at the end of the first step; the second runs the widgets through a whole frame
    // without them.
    world.Step();
    world.Step();

    // The references must turn false by themselves when their object dies. A plain pointer would
    // stay non-null here and lead the calls below to freed memory.
    EXPECT_FALSE(slider->fillRect);
    EXPECT_FALSE(toggle->graphic);
    EXPECT_FALSE(d->captionText);
    EXPECT_FALSE(scroll->content);
    // The value belongs to the widget and not to the part that displays it, so each setter must
    // still work with the part gone.
    slider->SetValue(0.7f);
    EXPECT_FLOAT_EQ(slider->value(), 0.7f);
    toggle->SetIsOn(true);
    EXPECT_TRUE(toggle->isOn());
    d->SetValue(1);
    EXPECT_EQ(d->value(), 1);
    scroll->SetNormalizedPosition({0, 0.5f});
    // The stick still steers and the scroll view still takes drags.
    auto stickCentre = ScreenCenterOf("StickArea");
    ASSERT_TRUE(stickCentre);
    // The drag goes 100 units to the right of the area's centre, so the horizontal reading must be
    // positive even without the background.
    Down(*stickCentre);
    Move(*stickCentre + Vector2(100, 0));
    EXPECT_GT(stick->Horizontal(), 0);
    Up(*stickCentre);
    // Drags 80 units up inside the view, whose content is gone. Nothing is compared afterwards:
    // the frames only have to run without touching the dead content.
    Down(centre);
    Move(centre + Vector2(0, 80));
    Up(centre + Vector2(0, 80));
    world.Step(3);
}

TEST_F(PointerLifetimeTest, AToggleDestroyedBeforeItWokeLeavesItsGroup) {
    auto* canvas = MakeCanvas();
    auto* group = canvas->gameObject().AddComponent<ToggleGroup>();
    // Allows a group with no toggle on, which is the state the test ends in.
    group->allowSwitchOff = true;
    auto* shelf = MakeBox("Shelf", canvas, {0, 0}, {10, 10}, false);
    shelf->gameObject().SetActive(false);  // its toggles never wake
    auto* sleeper = MakeBox("Sleeper", shelf, {0, 0}, {100, 100})->gameObject().AddComponent<Toggle>();
    sleeper->SetGroup(group);
    auto* awake = MakeBox("Awake", canvas, {0, 300}, {100, 100})->gameObject().AddComponent<Toggle>();
    awake->SetGroup(group);
    // SetGroup registers a toggle at once, even one that never woke, so the group already points
    // at the sleeper.
    ASSERT_EQ(group->toggles().size(), 2u);

    // Takes the sleeper with it as a child of the shelf. The toggle must leave the group although
    // it was never active.
    Destroy(&shelf->gameObject());
    world.Step();
    awake->SetIsOn(true);  // turns every other member off
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    EXPECT_EQ(group->toggles().size(), 1u);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(PointerLifetimeTest, ARecyclingListReplacesRowsDestroyedUnderIt) {
    auto* canvas = MakeCanvas();
    auto* view = MakeBox("List", canvas, {0, 0}, {400, 500});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->content = MakeBox("Rows", view, {0, 0}, {400, 100}, false);
    auto* list = view->gameObject().AddComponent<RecyclingListView>();
    list->margin = 0;
    // Counts the calls of createCell, so that newly made rows can be told from reused ones.
    int made = 0;
    list->createCell = [&](RectTransform& content) {
        ++made;
        return MakeBox("Row", &content, {0, 0}, {400, 100});
    };
    std::vector<int> filled;
    list->fillCell = [&](RectTransform&, int index) { filled.push_back(index); };
    list->SetItemCount(50);
    // The view is 500 high and a row 100, so only about five of the 50 rows get a cell.
    world.Step();
    ASSERT_NE(list->CellFor(0), nullptr);
    const int before = made;

    // Game code clears the rows itself (a rebuilt screen): the list must not reuse them.
    for (Transform* t : scroll->content->transform().children()) Destroy(&t->gameObject());
    world.Step();
    world.Step();
    list->ScrollToIndex(20);
    world.Step();
    ASSERT_NE(list->CellFor(20), nullptr);
    EXPECT_TRUE(list->CellFor(20)->gameObject().activeInHierarchy());
    // A higher count proves that new rows were made in place of the destroyed ones.
    EXPECT_GT(made, before);
    // With a margin of 0 there are no spare cells outside the visible range. Both ends count: rows
    // 20 to 24, for instance, need 24 - 20 + 1 = 5 cells.
    EXPECT_EQ(list->liveCellCount(), list->lastVisibleIndex() - list->firstVisibleIndex() + 1);
}

}  // namespace
}  // namespace platform::ui::test
