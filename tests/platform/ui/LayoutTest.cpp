/*
 * Checks where rectangles end up, from anchors and insets through canvas scaling to layout groups,
 * aspect fitting and tweens. Expected values are in canvas units with y growing upwards from the
 * bottom left of a 1080x1920 canvas, except where screenRect gives window pixels. Anchored
 * geometry is read straight after the setters, while the tests of layout components call
 * ForceLayout first. Tweens advance only with world time, so that test adds a TweenSystem and
 * steps the world.
 */
#include "UiFixture.h"
#include "platform/ui/LayoutGroup.h"

namespace platform::ui::test {
namespace {

using LayoutTest = UiFixture;

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    auto* canvas = MakeCanvas();
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect expected;  // canvas units
    };
    // The pivot point sits at the anchor plus the position, and the rectangle extends from there.
    // In the fourth case the anchor (0, 1920) plus (60, -40) gives (60, 1880); taking off half of
    // 100x50 leaves the corner at (10, 1855). With split anchors the size is added to the anchor
    // span, so 1080 - 80 gives a width of 1000.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
        {{0, 1}, {0, 1}, {0.5f, 0.5f}, {60, -40}, {100, 50}, {10, 1855, 100, 50}},
        // Stretched horizontally: size delta shrinks the stretch.
        {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-80, 200}, {40, 860, 1000, 200}},
        // Full stretch with a pivot that is not the centre.
        {{0, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases) {
        auto* rt = MakeBox("Box", canvas, {0, 0}, {0, 0});
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.pos);
        rt->SetSizeDelta(c.size);
        // Nothing steps or forces a layout here: the rectangle must already reflect the four
        // setters.
        Rect r = rt->canvasRect();
        SCOPED_TRACE(testing::Message()
                     << "anchors " << c.anchorMin.x << "," << c.anchorMin.y << " pivot " << c.pivot.x);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(LayoutTest, InsetsAndOffsetsAgree) {
    auto* canvas = MakeCanvas();
    auto* rt = MakeBox("Panel", canvas, {0, 0}, {0, 0});
    // The order is left, right, top, bottom. Left and right take 30 off the width, top and bottom
    // 70 off the height, and y equals the bottom inset.
    rt->SetInsets(10, 20, 30, 40);
    ExpectRect(rt->canvasRect(), 10, 40, 1080 - 30, 1920 - 70);
    EXPECT_FLOAT_EQ(rt->left(), 10);
    EXPECT_FLOAT_EQ(rt->right(), 20);
    EXPECT_FLOAT_EQ(rt->top(), 30);
    EXPECT_FLOAT_EQ(rt->bottom(), 40);
    // Changing one inset leaves the other edges where they were.
    rt->SetBottom(300);
    ExpectRect(rt->canvasRect(), 10, 300, 1050, 1920 - 330);
    // A child of the panel is laid out inside it.
    auto* child = MakeBox("Child", rt, {0, 0}, {0, 0});
    // Anchored along the parent's bottom edge with a bottom centre pivot. The parent spans x 10 to
    // 1060, so a size delta of -10 leaves 1040 units starting at x 15.
    child->SetAnchors({0, 0}, {1, 0});
    child->SetPivot({0.5f, 0});
    child->SetSizeDelta({-10, 100});
    ExpectRect(child->canvasRect(), 15, 300, 1040, 100);
    // This replaces the vertical placement: the child's top now lies 5 below the panel's top,
    // which is itself 30 below the canvas top.
    child->SetInsetAndSizeFromParentEdge(Edge::Top, 5, 60);
    EXPECT_NEAR(child->canvasRect().y + child->canvasRect().height, 1920 - 30 - 5, 0.01f);
    EXPECT_NEAR(child->canvasRect().height, 60, 0.01f);
}

TEST_F(LayoutTest, LocalScaleScalesAroundThePivot) {
    auto* canvas = MakeCanvas();
    auto* rt = MakeBox("Box", canvas, {0, 0}, {100, 100});
    // The pivot is the centre (540, 960), so doubling 100 to 200 moves the lower left corner out
    // to (440, 860).
    rt->transform().SetLocalScale({2, 2, 1});
    ExpectRect(rt->canvasRect(), 440, 860, 200, 200);
    auto* child = MakeBox("Child", rt, {25, 0}, {10, 10});
    // The child's offset and size are both doubled by the parent.
    ExpectRect(child->canvasRect(), 540 + 50 - 10, 960 - 10, 20, 20);
}

TEST_F(LayoutTest, CanvasScalesReferenceResolutionToTheWindow) {
    auto* canvas = MakeCanvas();
    auto* c = canvas->gameObject().GetComponent<Canvas>();
    auto* box = MakeBox("Box", canvas, {0, 0}, {0, 0});
    box->SetAnchors({0, 0}, {0, 0});
    box->SetPivot({0, 0});
    box->SetSizeDelta({540, 960});
    struct Case {
        int w, h;
        float match, scale;
    };
    // The two ratios are window width / 1080 and window height / 1920, and match blends between
    // them from 0 (width) to 1 (height). The blend is made on logarithms: for ratios 2 and 0.5 it
    // gives 1, where a plain average would give 1.25.
    const Case cases[] = {
        {540, 960, 0.5f, 0.5f},   // same shape, half size
        {1080, 960, 0.0f, 1.0f},  // width wins
        {1080, 960, 1.0f, 0.5f},  // height wins
        {2160, 960, 0.5f, 1.0f},  // log-average of 2 and 0.5
    };
    for (const Case& k : cases) {
        Screen::SetSize(k.w, k.h);
        c->matchWidthOrHeight = k.match;
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " match " << k.match);
        EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4f);
        ExpectRect(box->screenRect(), 0, 0, 540 * k.scale, 960 * k.scale);
        // The canvas grows in units when the shapes differ: 1080 pixels at scale 0.5 make it 2160
        // units wide.
        EXPECT_NEAR(c->size().x, k.w / k.scale, 0.01f);
    }
    // A stretched panel follows the window's shape.
    auto* full = MakeBox("Full", canvas, {0, 0}, {0, 0});
    full->Stretch();
    Screen::SetSize(720, 1280);
    c->matchWidthOrHeight = 0.5f;
    ExpectRect(full->screenRect(), 0, 0, 720, 1280);
}

TEST_F(LayoutTest, LayoutGroupsPlaceChildren) {
    auto* canvas = MakeCanvas();
    auto* grid = MakeBox("Grid", canvas, {0, 0}, {300, 500}, false);
    auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {10, 20};
    // Left, right, top, bottom: the expected positions below use 5 at the left and 10 at the top.
    g->padding = {5, 5, 10, 10};
    for (int i = 0; i < 5; ++i) MakeBox("Cell" + std::to_string(i), grid, {0, 0}, {1, 1});
    ForceLayout();
    EXPECT_EQ(g->columns(), 2);  // 290 wide inside the padding: a third 110 column does not fit
    Rect gr = grid->canvasRect();
    Rect c0 = grid->transform().GetChild(0)->gameObject().GetComponent<RectTransform>()->canvasRect();
    Rect c3 = grid->transform().GetChild(3)->gameObject().GetComponent<RectTransform>()->canvasRect();
    // Cells fill from the top left, but a rectangle's y is its lower edge, so both the padding and
    // the cell height come off the grid's top. The 1x1 size the cells were made with is replaced
    // by cellSize.
    ExpectRect(c0, gr.x + 5, gr.y + gr.height - 10 - 80, 100, 80);
    // With two columns, index 3 is the second cell of the second row: one step of 100 + 10 to the
    // right and one of 80 + 20 down.
    ExpectRect(c3, gr.x + 5 + 110, gr.y + gr.height - 10 - 80 - 100, 100, 80);

    auto* row = MakeBox("Row", canvas, {0, 0}, {400, 100}, false);
    auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    // Control together with force expand makes the row share out its width and ignore the items'
    // own 10x10: 400 less two gaps of 10 leaves 380, a third for each item.
    h->childControlWidth = h->childForceExpandWidth = true;
    h->childControlHeight = h->childForceExpandHeight = true;
    for (int i = 0; i < 3; ++i) MakeBox("Item" + std::to_string(i), row, {0, 0}, {10, 10});
    ForceLayout();
    Rect rr = row->canvasRect();
    Rect last = row->transform().GetChild(2)->gameObject().GetComponent<RectTransform>()->canvasRect();
    ExpectRect(last, rr.x + 2 * (380.0f / 3 + 10), rr.y, 380.0f / 3, 100);
}

TEST_F(LayoutTest, AspectRatioFitterFitsInsideItsParent) {
    auto* canvas = MakeCanvas();
    auto* holder = MakeBox("Holder", canvas, {0, 0}, {400, 200}, false);
    auto* pic = MakeBox("Picture", holder, {0, 0}, {10, 10});
    auto* f = pic->gameObject().AddComponent<AspectRatioFitter>();
    f->aspectRatio = 1;
    ForceLayout();
    // A square inside 400x200 is limited by the shorter side. Enveloping, further down, has to
    // cover the parent instead, so the longer side sets the size.
    EXPECT_NEAR(pic->rect().width, 200, 0.01f);
    EXPECT_NEAR(pic->rect().height, 200, 0.01f);
    f->aspectMode = AspectRatioFitter::Mode::EnvelopeParent;
    ForceLayout();
    EXPECT_NEAR(pic->rect().width, 400, 0.01f);
}

}  // namespace
}  // namespace platform::ui::test

#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTweens.h"

namespace platform::ui::test {
namespace {

TEST_F(LayoutTest, RectTweensMoveAnchoredPositionAndInsets) {
    world.engine().AddSystem<TweenSystem>();
    auto* canvas = MakeCanvas();
    auto* drawer = MakeBox("Drawer", canvas, {0, 0}, {300, 300});
    bool done = false;
    // Linear easing makes the halfway value predictable: half of 0.3 seconds is half of -600. The
    // tolerance of 15 leaves room for time advancing in whole frames.
    RectTweens::AnchorPosX(*drawer, -600, 0.3f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    world.StepSeconds(0.15);
    EXPECT_NEAR(drawer->anchoredPosition().x, -300, 15);
    // The total is now 0.35 seconds, past the end, where the tween must land on the exact target
    // and not near it.
    world.StepSeconds(0.2);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(drawer->anchoredPosition().x, -600);
    EXPECT_FLOAT_EQ(drawer->anchoredPosition().y, 0);

    auto* page = MakeBox("Page", canvas, {0, 0}, {0, 0});
    page->Stretch();
    // The minimum offset is the lower left corner, so its y of 200 becomes the bottom inset.
    RectTweens::OffsetMin(*page, {0, 200}, 0.1f);
    world.StepSeconds(0.2);
    EXPECT_NEAR(page->bottom(), 200, 1e-3f);
    EXPECT_NEAR(page->top(), 0, 1e-3f);  // the other edge stays
}

}  // namespace
}  // namespace platform::ui::test
