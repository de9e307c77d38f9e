/*
 * Builds a strip of sample interface widgets on a canvas of its own. BuildGalleryWidgets lays out
 * the strip and makes the simple widgets itself, and leaves the larger ones to one Build function
 * each. They are all put together from the same few helpers: Box places a rectangle from its
 * parent's top left, Panel gives it a background and Label or FillLabel its text. Widgets get
 * their starting values without notifying listeners where the call allows it.
 */
#include "content/gallery/GalleryWidgets.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

#include "content/palette/Palette.h"

using namespace platform;
using namespace platform::ui;

namespace {

const Color kWell = Palette::Panel;
const Color kInk = Palette::TextDark;

// A child box anchored at the parent's top left, in canvas units from there.
RectTransform* Box(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    // Callers give y downwards from the top edge, while anchored positions count upwards, so y is
    // negated: {14, 64} becomes (14, -64). Anchors and pivot share the top left corner, so size
    // changes grow the box right and down.
    auto* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({pos.x, -pos.y});
    rt->SetSizeDelta(size);
    return rt;
}

Transform* T(RectTransform* rt) {
    return &rt->gameObject().transform();
}

// Adds the image to the box's own object and returns it, so the caller can go on to set the corner
// radius or the fill.
Image* Panel(RectTransform* rt, const Color& c, ImageShape shape = ImageShape::Rounded) {
    auto* img = rt->gameObject().AddComponent<Image>();
    img->color = c;
    img->shape = shape;
    return img;
}

Text* Label(RectTransform* rt, const std::string& text, float size, const Color& c = {1, 1, 1, 1}) {
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    // Keeps the text from catching presses meant for the button or tab it lies on.
    t->raycastTarget = false;
    return t;
}

// A label filling its parent.
Text* FillLabel(RectTransform* parent, const std::string& text, float size, const Color& c = {1, 1, 1, 1}) {
    // The name "Label" matters: the recycling list's fillCell looks the child up by it.
    auto* g = GameObject::Create("Label", T(parent));
    auto* rt = g->AddComponent<RectTransform>();
    rt->Stretch();
    return Label(rt, text, size, c);
}

// A masked viewport with a scroll rect and a content box pinned to its top left.
ScrollRect* ScrollView(const char* name, Transform* parent, Vector2 pos, Vector2 size,
                       RectTransform** content) {
    // The content box is a child of the viewport, so the mask clips it. It starts at the
    // viewport's size and is handed back through `content`, which must not be null; the callers
    // then make it larger so that there is something to scroll.
    auto* view = Box(name, parent, pos, size);
    Panel(view, kWell)->cornerRadius = 14;
    view->gameObject().AddComponent<RectMask>();
    *content = Box("Content", T(view), {0, 0}, size);
    auto* s = view->gameObject().AddComponent<ScrollRect>();
    s->content = *content;
    return s;
}

// Free-dragging text inside a mask, left part-way down so the cut line shows it scrolls.
void BuildScrollView(Transform* parent, Vector2 pos, Vector2 size) {
    RectTransform* content = nullptr;
    auto* s = ScrollView("Scroll View", parent, pos, size, &content);
    s->horizontal = false;
    auto* column = content->gameObject().AddComponent<VerticalLayoutGroup>();
    column->padding = {12, 12, 10, 10};
    column->spacing = 6;
    // The column sets the width of its rows, which is why the lines below are created with width 0
    // and only a height.
    column->childControlWidth = column->childForceExpandWidth = true;
    // Lets the content grow with its rows: eight of 44 and seven gaps of 6 come to 394 before
    // padding, more than the 286 tall view.
    column->fitToContent = true;
    const char* lines[] = {"Scroll 1", "Scroll 2", "Scroll 3", "Scroll 4",
                           "Scroll 5", "Scroll 6", "Scroll 7", "Scroll 8"};
    for (const char* line : lines) {
        auto* row = Box("Line", T(content), {0, 0}, {0, 44});
        Label(row, line, 30)->alignment = TextAlign::MiddleLeft;
    }
    // The content hangs from its top edge, so a positive y moves it up and puts its first 26 units
    // out of sight.
    content->SetAnchoredPosition({0, 26});
}

// Three pages side by side, settled on the middle one, with dots for the page.
void BuildScrollSnap(Transform* parent, Vector2 pos, Vector2 size) {
    // Keeps 36 units below the pages for the dots: of 286, the pages take 250, and the dots run
    // from 260 to 280.
    const float pageH = size.y - 36;
    RectTransform* content = nullptr;
    auto* s = ScrollView("Snap View", parent, pos, {size.x, pageH}, &content);
    s->vertical = false;
    s->inertia = false;
    // One viewport width per page. At a width of 168 the content is 504 wide and page i begins at
    // 168 * i, inset by 8 on each side.
    content->SetSizeDelta({size.x * 3, pageH});
    const Color pages[] = {Palette::Bad, Palette::Accent, Palette::Purple};
    for (int i = 0; i < 3; ++i) {
        auto* page = Box("Page", T(content), {size.x * i + 8, 8}, {size.x - 16, pageH - 16});
        Panel(page, pages[i])->cornerRadius = 12;
        FillLabel(page, "Page\n" + std::to_string(i + 1), 34);
    }
    auto* snap = s->gameObject().AddComponent<ScrollSnap>();
    // Pages count from zero, so 1 is the middle one. This comes after the content has its full
    // width and its pages.
    snap->GoToPage(1, false);
    for (int i = 0; i < 3; ++i) {
        // The dots are children of the strip, not of the viewport, so the mask does not cut them
        // off. Starting 40 left of the middle, three dots of 20 at steps of 30 span 80 and are
        // centred.
        auto* dot = Box("Page Dot", parent, {pos.x + size.x / 2 - 40 + 30 * i, pos.y + pageH + 10}, {20, 20});
        // The bright dot is picked here to match GoToPage(1) above; a different starting page
        // needs both changed.
        Panel(dot, i == 1 ? Color{1, 1, 1, 1} : Color{1, 1, 1, 0.35f}, ImageShape::Circle);
    }
}

// A thousand rows of which only the few in view exist, scrolled into the middle.
void BuildRecyclingList(Transform* parent, Vector2 pos, Vector2 size) {
    RectTransform* content = nullptr;
    auto* s = ScrollView("Recycling List", parent, pos, size, &content);
    s->horizontal = false;
    auto* list = s->gameObject().AddComponent<RecyclingListView>();
    // A row takes 56 + 4 = 60 units, so a view 286 tall shows about five of them at a time.
    list->itemHeight = 56;
    list->spacing = 4;
    list->margin = 1;
    // Creates a bare cell without any content that depends on a row, since the same cell serves
    // different rows as the list scrolls.
    list->createCell = [](RectTransform& c) {
        auto* row = Box("Row", T(&c), {0, 0}, {0, 0});
        Panel(row, {1, 1, 1, 1})->cornerRadius = 10;
        FillLabel(row, "", 28, kInk);
        return row;
    };
    // Must set everything that differs between rows, here colour and text, because a reused cell
    // still shows its previous row. It relies on createCell having put the Image on the cell
    // itself and the text on a child named "Label".
    list->fillCell = [](RectTransform& cell, int index) {
        cell.gameObject().GetComponent<Image>()->color = index % 2 ? Palette::Cream : Palette::PanelLight;
        cell.transform().Find("Label")->gameObject().GetComponent<Text>()->text =
            "Row " + std::to_string(index);
    };
    // Both callbacks are set before the count, so they are in place when the list first needs
    // cells.
    list->SetItemCount(1000);
    // Row 498 begins about 498 * 60 = 29880 units down, near the middle of some 60000.
    list->ScrollToIndex(498);
}

// Three tabs of which exactly one is on.
void BuildToggleGroup(Transform* parent, Vector2 pos, Vector2 size) {
    auto* box = Box("Tab Group", parent, pos, size);
    Panel(box, kWell)->cornerRadius = 14;
    auto* group = box->gameObject().AddComponent<ToggleGroup>();
    // With the 208 wide box used here each tab is (208 - 16) / 3 = 64 wide; the 16 is the margin
    // of 8 on either side.
    const float w = (size.x - 16) / 3;
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        auto* tab = Box("Tab", T(box), {8 + w * i, 8}, {w, size.y - 16});
        // Made before the label so that the letter is drawn over the gold, and inset by 4 on each
        // side so that neighbouring tabs stay apart.
        auto* on = Box("On", T(tab), {4, 0}, {w - 8, size.y - 16});
        Panel(on, Palette::Gold)->cornerRadius = 10;
        FillLabel(tab, names[i], 32);
        auto* t = tab->gameObject().AddComponent<Toggle>();
        t->graphic = &on->gameObject();
        // The tab joins its group before its state is set. The state is true for index 1 alone,
        // which gives the group its single active tab from the start.
        t->SetGroup(group);
        t->SetIsOnWithoutNotify(i == 1);
    }
}

// Six cells of one size, placed by the grid.
void BuildGrid(Transform* parent, Vector2 pos, Vector2 size) {
    auto* box = Box("Grid", parent, pos, size);
    Panel(box, kWell)->cornerRadius = 14;
    auto* grid = box->gameObject().AddComponent<GridLayoutGroup>();
    grid->padding = {8, 8, 8, 8};
    grid->spacing = {6, 6};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    // What is left after padding and gaps, shared out evenly. A box of 208 by 186 gives cells of
    // 60 by 82; a change to padding, spacing or column count must be repeated in these numbers.
    grid->cellSize = {(size.x - 16 - 12) / 3, (size.y - 16 - 6) / 2};
    const Color colors[] = {Palette::Green, Palette::Orange, Palette::Hero,
                            Palette::Red,   Palette::Purple, Palette::Yellow};
    for (int i = 0; i < 6; ++i) {
        auto* cell = Box("Cell", T(box), {0, 0}, grid->cellSize);
        Panel(cell, colors[i])->cornerRadius = 8;
        FillLabel(cell, std::to_string(i + 1), 28);
    }
}

// The stick's base shown at rest in the middle of its area (in play it follows the finger).
void BuildJoystick(Transform* parent, Vector2 pos, Vector2 size) {
    auto* area = Box("Joystick Area", parent, pos, size);
    Joystick* j = Joystick::Create(*area, "MainJoystick");
    // All the sizes follow from the range: 240 wide gives 100.8, so the base is 201.6 across and
    // the handle half of that.
    j->handleRange = size.x * 0.42f;
    j->hideWhenReleased = false;
    j->background->SetSizeDelta({j->handleRange * 2, j->handleRange * 2});
    j->background->SetAnchoredPosition(size * 0.5f);
    j->handle->SetSizeDelta({j->handleRange, j->handleRange});
    // Switched on here so that the base is visible before any touch.
    j->background->gameObject().SetActive(true);
}

}  // namespace

void BuildGalleryWidgets() {
    auto* canvasObj = GameObject::Create("Gallery Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    Transform* root = &canvasObj->transform();

    // Two rows along the bottom, over the sea and the beach, leaving the sky and the island clear.
    const Vector2 panelSize{1040, 484};
    // Box pins it to the top left first; the next three lines move anchors and pivot to the bottom
    // left corner of the canvas. The children are still measured from the strip's own top left.
    auto* bar = Box("Widget Strip", root, {0, 0}, panelSize);
    bar->SetAnchors({0, 0}, {0, 0});
    bar->SetPivot({0, 0});
    bar->SetAnchoredPosition({20, 24});
    Panel(bar, {0.08f, 0.12f, 0.22f, 0.78f})->cornerRadius = 28;
    Transform* strip = T(bar);

    BuildJoystick(strip, {14, 64}, {240, 400});
    Label(Box("Joystick Caption", strip, {14, 14}, {240, 44}), "MainJoystick", 30, {1, 1, 1, 0.8f});

    // First row: caption, button, slider, toggle, radial fill, drop-down.
    const float x0 = 270;
    Label(Box("Caption", strip, {x0, 8}, {560, 52}), "Widgets: <color=#FFD23F>rich</color> <u>text</u>", 36)
        ->alignment = TextAlign::MiddleLeft;

    auto* button = Box("Play Button", strip, {x0, 66}, {190, 90});
    Panel(button, Palette::Gold)->cornerRadius = 28;
    button->gameObject().AddComponent<Button>();
    Label(Box("Play Label", T(button), {0, 0}, {190, 90}), "PLAY", 42, kInk);

    auto* slider = Box("Volume Slider", strip, {x0 + 204, 94}, {166, 36});
    Panel(slider, kWell)->cornerRadius = 18;
    auto* fill = Box("Fill", T(slider), {0, 0}, {166, 36});
    Panel(fill, Palette::Good)->cornerRadius = 18;
    auto* s = slider->gameObject().AddComponent<Slider>();
    // Stretched over the slider with no size of its own, the fill gets its extent from its anchors
    // alone, so the slider can show a value by moving them. At 0.65 it covers about 108 of 166
    // units.
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({0, 0});
    fill->SetAnchoredPosition({0, 0});
    // Assigned before the value, so the slider already has a rectangle to adjust.
    s->fillRect = fill;
    s->SetValueWithoutNotify(0.65f);

    auto* toggle = Box("Sound Toggle", strip, {x0 + 382, 72}, {78, 78});
    Panel(toggle, kWell, ImageShape::Circle);
    // Inset by 18 on each side, 18 + 42 + 18 = 78, which leaves a ring of the background round the
    // mark.
    auto* check = Box("Check", T(toggle), {18, 18}, {42, 42});
    Panel(check, Palette::Hero, ImageShape::Circle);
    auto* tg = toggle->gameObject().AddComponent<Toggle>();
    tg->graphic = &check->gameObject();
    tg->SetIsOnWithoutNotify(true);

    // A radial fill, as the game's cooldowns use.
    auto* dial = Box("Cooldown", strip, {x0 + 474, 72}, {78, 78});
    auto* d = Panel(dial, Palette::Orange, ImageShape::Circle);
    d->fillMethod = FillMethod::Radial360;
    // Fills 0.7 * 360 = 252 degrees of the circle.
    d->fillAmount = 0.7f;

    auto* dropSlot = Box("Dropdown Slot", strip, {x0 + 566, 66}, {190, 90});
    Dropdown* drop = Dropdown::Create(*dropSlot, "Mode Dropdown", {"Easy", "Normal", "Hard"}, {190, 90});
    drop->itemFontSize = 34;
    drop->itemHeight = 70;
    drop->captionText->fontSize = 34;
    // Options count from zero, so this selects "Normal".
    drop->SetValueWithoutNotify(1);
    auto* dropRect = drop->GetComponent<RectTransform>();
    // Ties the drop-down to its slot's edges, so that the slot alone decides its place and size.
    dropRect->SetAnchors({0, 0}, {1, 1});
    dropRect->SetSizeDelta({0, 0});
    dropRect->SetAnchoredPosition({0, 0});
    // Narrower than the default: keep the caption clear of the arrow.
    drop->captionText->GetComponent<RectTransform>()->SetInsets(20, 64, 6, 6);
    // The arrow's name begins with the name given to Dropdown::Create above, so the two must be
    // changed together.
    drop->transform()
        .Find("Mode Dropdown Arrow")
        ->gameObject()
        .GetComponent<RectTransform>()
        ->SetAnchoredPosition({-34, 0});

    // Second row: scroll view, paged view, recycling list, tabs over a grid.
    const float rowY = 174, rowH = 286, w = 168, gap = 14;
    BuildScrollView(strip, {x0, rowY}, {w, rowH});
    BuildScrollSnap(strip, {x0 + (w + gap), rowY}, {w, rowH});
    BuildRecyclingList(strip, {x0 + 2 * (w + gap), rowY}, {w, rowH});
    // The last column takes the rest of the strip: it starts at 270 + 3 * 182 = 816 and is 1040 -
    // 16 - 816 = 208 wide.
    const float rightX = x0 + 3 * (w + gap), rightW = panelSize.x - 16 - rightX;
    BuildToggleGroup(strip, {rightX, rowY}, {rightW, 90});
    // Tabs of 90, a gap of 10 and a grid of 186 add up to the row's 286.
    BuildGrid(strip, {rightX, rowY + 100}, {rightW, rowH - 100});
}
