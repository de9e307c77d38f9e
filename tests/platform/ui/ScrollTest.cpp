#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"

namespace platform::ui::test {
namespace {

class ScrollTest : public UiFixture {
protected:
    // A 400x400 viewport at the screen centre with a content of `contentSize`
    // anchored at its top left.
    ScrollRect* MakeScroll(Vector2 contentSize) {
        auto* canvas = MakeCanvas();
        viewport = MakeBox("View", canvas, {0, 0}, {400, 400});
        viewport->gameObject().AddComponent<RectMask>();
        content = MakeBox("Content", viewport, {0, 0}, contentSize, false);
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        auto* s = viewport->gameObject().AddComponent<ScrollRect>();
        s->content = content;
        s->inertia = false;
        return s;
    }
    void Drag(Vector2 from, Vector2 to, int steps = 4) {
        input::scripted::FingerDown(0, from);
        world.Step();
        for (int i = 1; i <= steps; ++i) {
            input::scripted::FingerMove(0, from + (to - from) * (float(i) / steps));
            world.Step();
        }
        input::scripted::FingerUp(0, to);
        world.Step();
    }
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DragMovesContentAndClampsAtBothEnds) {
    auto* s = MakeScroll({400, 1000});
    s->horizontal = false;
    const Vector2 c{540, 960};
    // Dragging up reveals the lower part.
    Drag(c, c + Vector2(0, 150));
    EXPECT_NEAR(content->anchoredPosition().y, 150, 0.01f);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 0.01f);  // the horizontal axis is off
    // Far past the bottom end: the content's bottom stops at the viewport's bottom.
    Drag(c, c + Vector2(0, 190));
    Drag(c + Vector2(0, -190), c + Vector2(0, 190));
    Drag(c + Vector2(0, -190), c + Vector2(0, 190));
    EXPECT_NEAR(content->anchoredPosition().y, 600, 0.01f);
    EXPECT_NEAR(s->normalizedPosition().y, 0, 1e-4f);
    EXPECT_GT(s->overscroll().y, 0);
    // Back past the top.
    Drag(c + Vector2(0, 190), c + Vector2(0, -190));
    Drag(c + Vector2(0, 190), c + Vector2(0, -190));
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
    EXPECT_NEAR(s->normalizedPosition().y, 1, 1e-4f);
    s->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(content->anchoredPosition().y, 300, 0.01f);
}

TEST_F(ScrollTest, ShortContentStaysAtTheTopAndInertiaStopsAtTheEnd) {
    auto* s = MakeScroll({400, 200});
    const Vector2 c{540, 960};
    Drag(c, c + Vector2(0, 150));
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);

    content->SetSizeDelta({400, 1000});
    s->inertia = true;
    Drag(c, c + Vector2(0, 120), 2);
    float released = content->anchoredPosition().y;
    EXPECT_GT(s->velocity().y, 0);
    world.StepSeconds(3);
    EXPECT_GT(content->anchoredPosition().y, released);
    EXPECT_LE(content->anchoredPosition().y, 600.01f);
    EXPECT_NEAR(s->velocity().y, 0, 1e-3f);
}

TEST_F(ScrollTest, DraggingOverAButtonScrollsWithoutClicking) {
    auto* s = MakeScroll({400, 1000});
    s->horizontal = false;
    int clicks = 0;
    // The item's top half sticks out above the viewport (top at y 1160).
    auto* item = MakeBox("Item", content, {200, 0}, {300, 150});
    item->SetAnchors({0, 1}, {0, 1});
    item->gameObject().AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
    Drag({540, 1100}, {540, 1150});
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition().y, 50, 0.01f);
    Tap({540, 1150});
    EXPECT_EQ(clicks, 1);
    // Above the viewport the mask hides the item from the pointer.
    Tap({540, 1200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, SnapSettlesOnNearestOrNextPage) {
    auto* s = MakeScroll({0, 400});
    s->vertical = false;
    auto* row = content->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->fitToContent = true;
    for (int i = 0; i < 3; ++i) MakeBox("Page" + std::to_string(i), content, {0, 0}, {400, 400});
    auto* snap = viewport->gameObject().AddComponent<ScrollSnap>();
    std::vector<int> pages;
    snap->onPageChanged.Subscribe([&](int p) { pages.push_back(p); });
    world.Step();
    EXPECT_EQ(snap->pageCount(), 3);
    EXPECT_NEAR(snap->panelWidth(), 400, 0.01f);
    const Vector2 c{540, 960};

    struct Case {
        float dragX;
        int page;
    };
    // From page 0: a short drag falls back; past the swipe fraction turns a page;
    // from page 1 far to the left lands on page 2; beyond the last stays on it.
    const Case cases[] = {{-60, 0}, {-150, 1}, {-250, 2}, {-300, 2}, {120, 1}, {300, 0}, {150, 0}};
    for (const Case& k : cases) {
        Drag(c, c + Vector2(k.dragX, 0));
        world.StepSeconds(1.5);
        SCOPED_TRACE(testing::Message() << "drag " << k.dragX);
        EXPECT_EQ(snap->currentPage(), k.page);
        EXPECT_FALSE(snap->isSnapping());
        EXPECT_NEAR(content->anchoredPosition().x, -400.0f * k.page, 0.6f);
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1, 0}));
    snap->GoToPage(2, false);
    EXPECT_NEAR(content->anchoredPosition().x, -800, 0.01f);
}

}  // namespace
}  // namespace platform::ui::test
