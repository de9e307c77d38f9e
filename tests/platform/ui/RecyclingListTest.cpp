/*
 * Tests a scrolling list that keeps row objects only for the items near the viewport and reuses
 * them for other items. The fixture supplies the two callbacks the list needs, one that builds a
 * row and one that fills it with an item's text, and counts their calls. Tests change the item
 * count or scroll, by finger or by call, and then use ExpectRowsInPlace to compare live rows with
 * their index and position. The creation count shows whether rows were reused or built anew.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace platform::ui::test {
namespace {

class RecyclingListTest : public UiFixture {
protected:
    // A 400x400 masked viewport at the screen centre (top edge at y 1160).
    RecyclingListTest() {
        world.engine().AddSystem<TweenSystem>();
        auto* canvas = MakeCanvas();
        viewport = MakeBox("View", canvas, {0, 0}, {400, 400});
        viewport->gameObject().AddComponent<RectMask>();
        content = MakeBox("Content", viewport, {0, 0}, {400, 400}, false);
        scroll = viewport->gameObject().AddComponent<ScrollRect>();
        scroll->content = content;
        // With one axis and no inertia the content stays where the finger leaves it, so positions
        // can be checked exactly.
        scroll->horizontal = false;
        scroll->inertia = false;
        list = viewport->gameObject().AddComponent<RecyclingListView>();
        list->margin = 1;
        // The row must be made under the given parent, since ExpectRowsInPlace counts the
        // content's children against created. Its zero size doesn't matter: the list sizes and
        // places it.
        list->createCell = [this](RectTransform& parent) {
            ++created;
            auto* row = MakeBox("Row", &parent, {0, 0}, {0, 0});
            MakeBox("Label", row, {0, 0}, {0, 0}, false)->gameObject().AddComponent<Text>();
            return row;
        };
        // Runs again when a row is reused for another index, so it has to overwrite whatever the
        // row showed before.
        list->fillCell = [this](RectTransform& cell, int index) {
            ++fills;
            cell.transform().Find("Label")->gameObject().GetComponent<Text>()->text =
                "Row " + std::to_string(index);
        };
    }
    static std::string Label(RectTransform* cell) {
        return cell->transform().Find("Label")->gameObject().GetComponent<Text>()->text;
    }
    // Every live row shows its own index and sits at its place below the viewport's top.
    void ExpectRowsInPlace() {
        // Screen y grows upwards, so distances are measured down from the viewport's top edge.
        // Scrolled by 150, a row whose ItemTop is 100 gives -50: its top is 50 above the edge.
        const float top = viewport->screenRect().y + viewport->screenRect().height;
        int live = 0;
        for (int i = 0; i < list->itemCount(); ++i) {
            RectTransform* c = list->CellFor(i);
            // No cell means the item is outside the live range, which is normal; the count after
            // the loop catches rows the list has miscounted.
            if (!c) continue;
            ++live;
            SCOPED_TRACE(testing::Message() << "row " << i);
            EXPECT_TRUE(c->gameObject().activeSelf());
            EXPECT_EQ(Label(c), "Row " + std::to_string(i));
            Rect r = c->screenRect();
            EXPECT_NEAR(top - (r.y + r.height), list->ItemTop(i) - content->anchoredPosition().y, 0.01f);
        }
        EXPECT_EQ(live, list->liveCellCount());
        // Nothing is made and lost: every row ever made is live or pooled.
        EXPECT_EQ(list->liveCellCount() + list->pooledCellCount(), created);
        EXPECT_EQ(content->transform().childCount(), created);
    }
    // Press, four equal moves and release each get their own frame. The last move already reaches
    // the end point, so the release adds no distance.
    void Drag(Vector2 from, Vector2 to) {
        input::scripted::FingerDown(0, from);
        world.Step();
        for (int i = 1; i <= 4; ++i) {
            input::scripted::FingerMove(0, from + (to - from) * (i / 4.0f));
            world.Step();
        }
        input::scripted::FingerUp(0, to);
        world.Step();
    }

    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    RecyclingListView* list = nullptr;
    int created = 0, fills = 0;
};

TEST_F(RecyclingListTest, OnlyRowsInViewExistAndAreReusedWhileScrolling) {
    list->itemHeight = 100;
    list->SetItemCount(1000);
    EXPECT_NEAR(content->rect().height, 100000, 0.01f);
    // Rows 0..3 are in view, one more below as margin.
    EXPECT_EQ(list->firstVisibleIndex(), 0);
    EXPECT_EQ(list->lastVisibleIndex(), 3);
    // Row 4 starts at 400, exactly on the lower edge, so it is not visible and exists only as
    // margin. There is no row above 0 to add.
    EXPECT_EQ(list->liveCellCount(), 5);
    ExpectRowsInPlace();

    const Vector2 c{540, 960};
    Drag(c, c + Vector2(0, 150));
    EXPECT_NEAR(content->anchoredPosition().y, 150, 0.01f);
    // The view now covers 150 to 550, which touches rows 1 to 5; one margin row at either end
    // makes seven.
    EXPECT_EQ(list->firstVisibleIndex(), 1);
    EXPECT_EQ(list->lastVisibleIndex(), 5);
    EXPECT_EQ(list->liveCellCount(), 7);  // 0..6
    ExpectRowsInPlace();

    // Far away: the same objects come back with other rows' data.
    list->ScrollToIndex(500);
    EXPECT_NEAR(content->anchoredPosition().y, 50000, 0.01f);
    EXPECT_EQ(list->CellFor(0), nullptr);
    ASSERT_NE(list->CellFor(500), nullptr);
    // Around row 500 only 499 to 504 are needed. Six of the seven objects are used and one waits
    // in the pool.
    EXPECT_EQ(created, 7);
    ExpectRowsInPlace();
    // Back up a bit by dragging: rows leaving one end are refilled at the other.
    int before = fills;
    Drag(c, c + Vector2(0, -250));
    // 50000 - 250 is 49750, which falls in the middle of row 497.
    EXPECT_EQ(list->firstVisibleIndex(), 497);
    EXPECT_GT(fills, before);
    EXPECT_EQ(created, 7);
    ExpectRowsInPlace();
}

TEST_F(RecyclingListTest, HeightCallbackSpacingAndAlignedScrollTargets) {
    // Even rows 60 high, odd rows 140, 10 apart, 20 of padding on top.
    list->heightOf = [](int i) { return i % 2 ? 140.0f : 60.0f; };
    list->spacing = 10;
    list->paddingTop = 20;
    list->SetItemCount(50);
    EXPECT_NEAR(list->ItemTop(0), 20, 1e-3f);
    // Three rows and three gaps lie above row 3, after the padding: 310 in all.
    EXPECT_NEAR(list->ItemTop(3), 20 + 60 + 140 + 60 + 30, 1e-3f);
    // 50 rows form 25 pairs of 200 with 49 gaps between them, and nothing is added at the bottom:
    // 5510.
    EXPECT_NEAR(list->contentHeight(), 20 + 25 * 200 + 49 * 10, 1e-3f);
    ExpectRowsInPlace();
    EXPECT_NEAR(list->CellFor(1)->rect().height, 140, 1e-3f);

    struct Case {
        int index;
        RecyclingListView::Align align;
        float scrollY;
    };
    const float maxScroll = list->contentHeight() - 400;
    // Center puts the row's middle (310 + 70) at half of the 400 high view. Bottom for row 0 would
    // be 20 + 60 - 400 = -320, so it is held at 0, and the last row's top at 5370 is beyond the
    // furthest scroll of 5110.
    const Case cases[] = {
        {3, RecyclingListView::Align::Top, 310},
        {3, RecyclingListView::Align::Center, 310 + 70 - 200},
        {3, RecyclingListView::Align::Bottom, 310 + 140 - 400},
        {0, RecyclingListView::Align::Bottom, 0},         // clamped at the top
        {49, RecyclingListView::Align::Top, maxScroll},   // clamped at the end
        {500, RecyclingListView::Align::Top, maxScroll},  // past the count
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "index " << k.index);
        list->ScrollToIndex(k.index, k.align);
        EXPECT_NEAR(content->anchoredPosition().y, k.scrollY, 0.01f);
        EXPECT_NE(list->CellFor(std::min(k.index, 49)), nullptr);
        ExpectRowsInPlace();
    }
}

TEST_F(RecyclingListTest, AnimatedScrollGlidesThereAndAFingerStopsIt) {
    list->SetItemCount(200);
    // A float as second argument is a duration and selects the animated overload; an Align selects
    // the immediate one. itemHeight isn't set here, so the target of 10000 for row 100 relies on a
    // default of 100.
    Tween t = list->ScrollToIndex(100, 0.5f);
    EXPECT_TRUE(t.IsActive());
    world.StepSeconds(0.25);
    float mid = content->anchoredPosition().y;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 10000);
    ExpectRowsInPlace();
    world.StepSeconds(0.4);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(content->anchoredPosition().y, 10000, 0.01f);
    ASSERT_NE(list->CellFor(100), nullptr);
    ExpectRowsInPlace();

    // A drag during the glide keeps the finger's position.
    t = list->ScrollToIndex(0, 1.0f);
    world.StepSeconds(0.1);
    const Vector2 c{540, 960};
    Drag(c, c + Vector2(0, 100));
    EXPECT_FALSE(t.IsActive());
    float afterDrag = content->anchoredPosition().y;
    // Long enough for the cancelled glide to have reached row 0 if it were still running.
    world.StepSeconds(1);
    EXPECT_NEAR(content->anchoredPosition().y, afterDrag, 0.01f);
}

TEST_F(RecyclingListTest, PullPastEitherEndRaisesPullOnRelease) {
    list->SetItemCount(10);  // 1000 high: the end is at 600
    std::vector<RecyclingListView::PullEdge> pulls;
    list->onPull.Subscribe([&](RecyclingListView::PullEdge e) { pulls.push_back(e); });
    const Vector2 c{540, 960};
    // Both ends of the drag stay inside the viewport, y 760 to 1160, so the press lands on the
    // list. The 300 here raises a pull and the 60 below does not, so the threshold lies between
    // them.
    Drag(c + Vector2(0, 150), c + Vector2(0, -150));  // 300 down at the top
    ASSERT_EQ(pulls.size(), 1u);
    EXPECT_EQ(pulls[0], RecyclingListView::PullEdge::Top);
    Drag(c, c + Vector2(0, -60));  // not far enough
    EXPECT_EQ(pulls.size(), 1u);
    // Row 9 starts at 900 but the scroll stops at 600, so the next upward drag is all pull.
    list->ScrollToIndex(9);
    Drag(c - Vector2(0, 190), c + Vector2(0, 190));
    ASSERT_EQ(pulls.size(), 2u);
    EXPECT_EQ(pulls[1], RecyclingListView::PullEdge::Bottom);
    // While the finger is down the pull distance can drive an indicator.
    input::scripted::FingerDown(0, c);
    world.Step();
    input::scripted::FingerMove(0, c + Vector2(0, 100));
    world.Step();
    EXPECT_NEAR(list->pullDistance(), 100, 0.01f);
    input::scripted::FingerUp(0, c + Vector2(0, 100));
    world.Step();
    EXPECT_EQ(list->pullDistance(), 0);
}

TEST_F(RecyclingListTest, ShrinkingTheCountClampsAndPoolsRowsAndRefreshRefills) {
    list->SetItemCount(1000);
    // Needs rows 499 to 504, one more than the five made at the top. This sets the creation count
    // of 6 checked at the end.
    list->ScrollToIndex(500);
    list->SetItemCount(6);
    EXPECT_NEAR(content->anchoredPosition().y, 200, 0.01f);  // 600 high in a 400 view
    EXPECT_EQ(list->CellFor(500), nullptr);
    EXPECT_GT(list->pooledCellCount(), 0);
    ExpectRowsInPlace();
    list->SetItemCount(0);
    // An empty list keeps its row objects: they all go to the pool, and the first visible index
    // becomes -1.
    EXPECT_EQ(list->liveCellCount(), 0);
    EXPECT_EQ(list->firstVisibleIndex(), -1);
    ExpectRowsInPlace();
    list->SetItemCount(3);
    std::vector<std::string> names{"Ann", "Bob", "Cid"};
    list->fillCell = [&](RectTransform& cell, int i) {
        cell.transform().Find("Label")->gameObject().GetComponent<Text>()->text =
            names[static_cast<size_t>(i)];
    };
    // The three live rows were filled by the old callback. Replacing fillCell alone isn't relied
    // on to change them; the refresh runs the new one.
    list->RefreshCells();
    EXPECT_EQ(Label(list->CellFor(1)), "Bob");
    EXPECT_EQ(created, 6);  // the most rows ever in view at once
}

}  // namespace
}  // namespace platform::ui::test
