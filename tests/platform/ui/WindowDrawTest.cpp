// Draws a canvas with every widget in a real window (Xvfb, Mesa), saves a
// screenshot and checks pixels where the widgets must be. The test re-runs its
// own binary under xvfb-run, so it needs no display of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/core/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/WindowDisplay.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Fonts.h"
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
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTesting.h"
#include "support/TestWorld.h"

namespace platform::ui::test {
namespace {

// Set in the environment of the re-run binary only by the command the test builds. Its presence,
// not its value, sends the test into the drawing branch; without that branch each run would start
// another.
constexpr const char* kChildFlag = "BS_UI_WINDOW_CHILD";
// Colour of the stretched backdrop, about (26, 31, 46) in bytes. Many checks below expect it where
// a widget must leave a gap, so no widget colour may come within the tolerance of it.
const Color kBackground{0.10f, 0.12f, 0.18f, 1};

// Reads the Linux link to the running executable. On failure the error code swallows the exception
// and the path comes back empty, which the test asserts against before building its command.
std::filesystem::path SelfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

// The environment variable wins when it is set; otherwise the picture lands beside the test
// binary, wherever the test was started from.
std::filesystem::path ScreenshotPath() {
    if (const char* p = std::getenv("BS_UI_SCREENSHOT")) return p;
    return SelfPath().parent_path() / "ui_window.png";
}

// Position and size are in canvas units, and the position counts from the anchors, so a caller
// that changes the anchors afterwards moves the box. The result is the rectangle; callers reach
// the image through its game object.
RectTransform* Box(const std::string& name, RectTransform* parent, Vector2 pos, Vector2 size, Color color,
                   ImageShape shape = ImageShape::Rect) {
    GameObject* g = GameObject::Create(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    auto* img = g->AddComponent<Image>();
    img->color = color;
    img->shape = shape;
    return rt;
}

Text* Label(const std::string& name, RectTransform* parent, Vector2 pos, Vector2 size, std::string text,
            float fontSize) {
    GameObject* g = GameObject::Create(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    auto* t = g->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    // A label lies over the control it names, so it must not take the presses meant for that
    // control.
    t->raycastTarget = false;
    return t;
}

// The screenshot with y up, as screen rectangles are.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // Takes screen coordinates with y up and flips them, because the image stores its top row
    // first: with h = 1280, y = 0 reads row 1279. Points outside are clamped to the nearest edge
    // pixel, so the picture must be loaded and not empty.
    std::array<int, 3> At(float x, float y) const {
        int px = std::clamp(static_cast<int>(x), 0, w - 1);
        int py = std::clamp(h - 1 - static_cast<int>(y), 0, h - 1);
        const unsigned char* p = &rgb[(static_cast<size_t>(py) * w + px) * 3];
        return {p[0], p[1], p[2]};
    }
    // Pixels in a screen rectangle for which `pred` holds.
    template <class P>
    int Count(const Rect& r, P pred) const {
        // Both bounds are cut to whole pixels and the upper one is left out. A rectangle from x =
        // 46.67 with width 266.67 visits columns 46 to 312. An empty rectangle gives 0.
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                if (pred(At(static_cast<float>(x), static_cast<float>(y)))) ++n;
        return n;
    }
};

::testing::AssertionResult Near(std::array<int, 3> got, Color want, const char* what, int tol = 12) {
    // Converts the wanted colour to bytes with rounding, so 0.5 becomes 128, and with the default
    // tolerance a channel from 116 to 140 passes. Alpha is ignored, since the picture holds only
    // the blended result.
    int w[3] = {static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
                static_cast<int>(want.b * 255 + 0.5f)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - w[i]) > tol)
            return ::testing::AssertionFailure()
                   << what << ": got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want (" << w[0]
                   << ", " << w[1] << ", " << w[2] << ")";
    return ::testing::AssertionSuccess();
}

// Gives the pixel rectangle of the named object. An object that is missing or has no RectTransform
// yields a zero rectangle instead of a crash, so the check that uses it samples the bottom left
// corner.
Rect ScreenOf(const std::string& name) {
    GameObject* g = GameObject::Find(name);
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->screenRect() : Rect{};
}

// The child: open the window, build the sample canvas, draw, look.
void DrawAndCheck() {
    // The ASSERT macros below return from this function, which is why it returns void. The failure
    // still makes the child process exit with an error, and the parent sees that.
    platform::test::TestWorld world;
    auto& display =
        world.engine().AddSystem<WindowDisplay>(DisplayOptions{720, 1280, "ui sample", false, false});
    ASSERT_TRUE(display.isOpen()) << "no window under Xvfb";
    UiSystem::Install(world.engine());
    world.engine().AddSystem<TweenSystem>();
    world.Step();  // the window reports its size
    // The pixel arithmetic below relies on this size: 720 pixels show 1080 canvas units, so one
    // unit is 2/3 of a pixel.
    ASSERT_EQ(Screen::width(), 720);
    ASSERT_EQ(Screen::height(), 1280);

    GameObject* cg = GameObject::Create("Canvas");
    auto* canvas = cg->AddComponent<RectTransform>();
    cg->AddComponent<Canvas>();
    // Stretched over the whole canvas and created before its siblings, so that they are drawn on
    // top of it.
    Box("Background", canvas, {0, 0}, {0, 0}, kBackground)->Stretch();

    // Orientation: this one hangs from the top left corner.
    auto* corner = Box("Corner", canvas, {20, -20}, {120, 120}, {0, 1, 0, 1});
    // With anchor and pivot both at the top left, the position (20, -20) means 20 units in from
    // the left and 20 down from the top. The top edge is then at 1280 - 13.33 = 1266.67 pixels.
    corner->SetAnchors({0, 1}, {0, 1});
    corner->SetPivot({0, 1});

    // Shapes and fills.
    Box("RedRect", canvas, {-300, 650}, {200, 150}, {1, 0, 0, 1});
    auto* rounded = Box("Rounded", canvas, {0, 650}, {240, 150}, {1, 1, 0, 1}, ImageShape::Rounded);
    // 60 units are 40 pixels, which leaves the point 3 pixels in from both edges of a corner well
    // outside the curve.
    rounded->gameObject().GetComponent<Image>()->cornerRadius = 60;
    Box("Circle", canvas, {300, 650}, {180, 180}, {0, 1, 1, 1}, ImageShape::Circle);
    auto* fill =
        Box("HFill", canvas, {-300, 420}, {300, 80}, {1, 0, 1, 1})->gameObject().GetComponent<Image>();
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.5f;
    auto* radial = Box("Radial", canvas, {0, 420}, {160, 160}, {1, 0.5f, 0, 1}, ImageShape::Circle)
                       ->gameObject()
                       .GetComponent<Image>();
    radial->fillMethod = FillMethod::Radial360;
    radial->fillAmount = 0.75f;
    auto* faded = Box("Faded", canvas, {300, 420}, {200, 120}, {1, 1, 1, 1});
    // The image itself stays opaque white; the group's alpha alone has to let the background
    // through.
    faded->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;

    // Texts.
    Label("Plain", canvas, {0, 240}, {1000, 90},
          "Brick Siege \xE2\x80\x94 \xCE\xA9 \xD0\xBC\xD0\xB8\xD1\x80 \xE2\x82\xAC", 64);
    Text* rich = Label("Rich", canvas, {0, 110}, {1000, 110},
                       "<color=#FF3030>Red</color> <b>bold</b> <size=80>big</size> <u>under</u>", 56);

    // Controls.
    auto* play = Box("Play", canvas, {-300, -60}, {300, 110}, {0.2f, 0.4f, 0.9f, 1}, ImageShape::Rounded);
    play->gameObject().AddComponent<Button>();
    Label("PlayLabel", play, {0, 0}, {300, 110}, "Play", 48)->bold = true;
    auto* toggleBox = Box("Toggle", canvas, {0, -60}, {100, 100}, {0.9f, 0.9f, 0.9f, 1}, ImageShape::Rounded);
    auto* check = Box("Check", toggleBox, {0, 0}, {60, 60}, {0.1f, 0.7f, 0.2f, 1});
    // The mark covers the middle 60 of the toggle's 100 units, so it has to leave presses there to
    // the toggle.
    check->gameObject().GetComponent<Image>()->raycastTarget = false;
    auto* toggle = toggleBox->gameObject().AddComponent<Toggle>();
    toggle->graphic = &check->gameObject();
    toggle->SetIsOnWithoutNotify(true);
    auto* track = Box("Slider", canvas, {300, -60}, {300, 40}, {0.4f, 0.4f, 0.4f, 1}, ImageShape::Rounded);
    auto* slider = track->gameObject().AddComponent<Slider>();
    auto* sliderFill = Box("SliderFill", track, {0, 0}, {0, 0}, {0.2f, 0.8f, 0.3f, 1}, ImageShape::Rounded);
    // The fill starts as a strip of no width at the track's left edge, as tall as the track. The
    // slider widens it to the value: at 0.6 it covers 120 of the track's 200 pixels.
    sliderFill->SetAnchors({0, 0}, {0, 1});
    sliderFill->SetSizeDelta({0, 0});
    // Created after the fill so that it is drawn over the fill's end.
    auto* knob = Box("SliderKnob", track, {0, 0}, {60, 60}, {1, 1, 1, 1}, ImageShape::Circle);
    slider->fillRect = sliderFill;
    slider->handleRect = knob;
    slider->SetValueWithoutNotify(0.6f);

    // A masked scroll view whose column runs out of the bottom of its viewport.
    auto* view = Box("ScrollView", canvas, {-270, -330}, {400, 300}, {0.25f, 0.25f, 0.3f, 1});
    view->gameObject().AddComponent<RectMask>();
    auto* content = Box("ScrollContent", view, {0, 0}, {400, 0}, {0, 0, 0, 0});
    // The content spans the viewport's width and hangs from its top edge, so it grows downwards as
    // the column gets taller.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    auto* column = content->gameObject().AddComponent<VerticalLayoutGroup>();
    // The content takes its height from the entries: five of 100 units with four gaps of 10 make
    // 540, more than the 300 of the viewport.
    column->fitToContent = true;
    column->spacing = 10;
    column->childControlWidth = true;
    for (int i = 0; i < 5; ++i)
        Box("Entry" + std::to_string(i), content, {0, 0}, {380, 100},
            i % 2 ? Color{0.9f, 0.5f, 0.2f, 1} : Color{0.3f, 0.7f, 0.9f, 1});
    view->gameObject().AddComponent<ScrollRect>()->content = content;

    // A recycling list of a thousand rows, shown from row 40.
    auto* listView = Box("ListView", canvas, {270, -330}, {400, 300}, {0.2f, 0.2f, 0.25f, 1});
    listView->gameObject().AddComponent<RectMask>();
    auto* listContent = Box("ListContent", listView, {0, 0}, {0, 0}, {0, 0, 0, 0});
    listView->gameObject().AddComponent<ScrollRect>()->content = listContent;
    listView->gameObject().GetComponent<ScrollRect>()->horizontal = false;
    auto* list = listView->gameObject().AddComponent<RecyclingListView>();
    list->itemHeight = 90;
    // Makes a blank row. Nothing here may depend on an index, because the list uses a row again
    // for other items.
    list->createCell = [](RectTransform& parent) {
        auto* row = Box("ListRow", &parent, {0, 0}, {0, 0}, {1, 1, 1, 1});
        Label("ListRowLabel", row, {0, 0}, {380, 90}, "", 40)->color = {0.1f, 0.1f, 0.1f, 1};
        return row;
    };
    // Sets everything that differs between items, both colour and text, or a reused row would keep
    // what it showed before. The label is found by the name that createCell gave it.
    list->fillCell = [](RectTransform& cell, int i) {
        cell.gameObject().GetComponent<Image>()->color =
            i % 2 ? Color{0.85f, 0.85f, 0.9f, 1} : Color{1, 1, 1, 1};
        cell.transform().Find("ListRowLabel")->gameObject().GetComponent<Text>()->text =
            "Row " + std::to_string(i);
    };
    list->SetItemCount(1000);
    list->ScrollToIndex(40);

    // Pages in a snap view, on the second one.
    auto* pages = Box("Pages", canvas, {-270, -650}, {400, 250}, {0, 0, 0, 1});
    pages->gameObject().AddComponent<RectMask>();
    auto* strip = Box("PageStrip", pages, {0, 0}, {0, 250}, {0, 0, 0, 0});
    // Anchored at the top left with the pivot there too, so the strip grows to the right: three
    // pages of 400 units make it 1200 wide, three times its view.
    strip->SetAnchors({0, 1}, {0, 1});
    strip->SetPivot({0, 1});
    strip->gameObject().AddComponent<HorizontalLayoutGroup>()->fitToContent = true;
    const Color pageColors[] = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.2f, 1}, {0.2f, 0.2f, 0.8f, 1}};
    for (int i = 0; i < 3; ++i) Box("Page" + std::to_string(i), strip, {0, 0}, {400, 250}, pageColors[i]);
    auto* ps = pages->gameObject().AddComponent<ScrollRect>();
    ps->content = strip;
    ps->vertical = false;
    auto* snap = pages->gameObject().AddComponent<ScrollSnap>();

    // A drop-down, opened over a box that sits in a higher canvas than the control.
    GameObject* hud = GameObject::Create("HudCanvas");
    auto* hudRect = hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>()->sortingOrder = 100;
    // Red, so that any part of it left showing is counted by the reddish test further down.
    Box("Covered", hudRect, {270, -720}, {400, 150}, {1, 0, 0, 1});
    // The control's name is also the start of the names of its parts, "Quality List" and "Quality
    // Item 0", by which the checks find them.
    auto* dd = Dropdown::Create(*canvas, "Quality", {"Low", "Medium", "High"}, {420, 100});
    dd->GetComponent<RectTransform>()->SetAnchoredPosition({270, -560});
    dd->SetValueWithoutNotify(1);

    // The floating joystick with a finger held on its area.
    auto* stickArea = Box("StickArea", canvas, {-300, -860}, {400, 180}, {0, 0, 0, 0});
    Joystick::Create(*stickArea, "MainJoystick");

    world.Step();
    snap->GoToPage(1, false);
    // The finger first: once the list is open, its blocker takes every press.
    input::scripted::FingerDown(0, ScreenOf("StickArea").center());
    world.Step();
    ASSERT_TRUE(ClickByName("Quality"));
    world.Step(5);
    ASSERT_TRUE(dd->isExpanded());

    const auto path = ScreenshotPath();
    ASSERT_TRUE(display.SaveScreenshot(path)) << path;
    Picture pic;
    int comps = 0;
    // The last argument asks for three channels whatever the file holds, which is what the three
    // bytes per pixel in Picture need; comps receives the file's own count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &pic.w, &pic.h, &comps, 3);
    ASSERT_NE(data, nullptr) << "cannot read back " << path;
    pic.rgb.assign(data, data + static_cast<size_t>(pic.w) * pic.h * 3);
    // The pixels are copied and freed before the next assertion, which could otherwise return
    // early and leak them.
    stbi_image_free(data);
    ASSERT_EQ(pic.w, 720);
    ASSERT_EQ(pic.h, 1280);
    // The parent looks for this exact prefix in the child's output to report where the picture is.
    std::printf("screenshot: %s\n", path.c_str());

    const Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
    // Top left really is the top left of the picture (row 0 is the top).
    Rect c = ScreenOf("Corner");
    EXPECT_NEAR(c.y + c.height, 1280 - 20 * 2.0f / 3, 0.5f);
    EXPECT_TRUE(Near(pic.At(c.x + 10, c.y + c.height - 10), green, "corner box"));
    EXPECT_TRUE(Near(pic.At(5, 5), kBackground, "bottom left"));

    Rect r = ScreenOf("RedRect");
    EXPECT_TRUE(Near(pic.At(r.center().x, r.center().y), red, "rectangle"));
    r = ScreenOf("Rounded");
    EXPECT_TRUE(Near(pic.At(r.center().x, r.center().y), {1, 1, 0, 1}, "rounded centre"));
    // The same 3 pixels in from the left are background at the corner but yellow at mid-height, so
    // the two checks together tell a rounded corner from a box that is merely too small.
    EXPECT_TRUE(Near(pic.At(r.x + 3, r.y + 3), kBackground, "rounded corner cut"));
    EXPECT_TRUE(Near(pic.At(r.x + 3, r.center().y), {1, 1, 0, 1}, "rounded side"));
    r = ScreenOf("Circle");
    EXPECT_TRUE(Near(pic.At(r.center().x, r.center().y), {0, 1, 1, 1}, "circle centre"));
    EXPECT_TRUE(Near(pic.At(r.x + 8, r.y + r.height - 8), kBackground, "outside the circle"));
    r = ScreenOf("HFill");
    EXPECT_TRUE(Near(pic.At(r.x + r.width * 0.25f, r.center().y), {1, 0, 1, 1}, "filled half"));
    EXPECT_TRUE(Near(pic.At(r.x + r.width * 0.75f, r.center().y), kBackground, "unfilled half"));
    r = ScreenOf("Radial");
    // Three quarters clockwise from the top: only the upper left quarter is empty.
    const float q = r.width * 0.2f;
    EXPECT_TRUE(Near(pic.At(r.center().x + q, r.center().y + q), {1, 0.5f, 0, 1}, "radial upper right"));
    EXPECT_TRUE(Near(pic.At(r.center().x - q, r.center().y - q), {1, 0.5f, 0, 1}, "radial lower left"));
    EXPECT_TRUE(Near(pic.At(r.center().x - q, r.center().y + q), kBackground, "radial upper left"));
    r = ScreenOf("Faded");
    // White at half strength over the background: red is (0.10 + 1) / 2 = 0.55, or 140 as a byte.
    Color half{(kBackground.r + 1) / 2, (kBackground.g + 1) / 2, (kBackground.b + 1) / 2, 1};
    EXPECT_TRUE(Near(pic.At(r.center().x, r.center().y), half, "half-transparent group"));

    // Texts draw glyphs; the rich text's first word is red and the rest is not.
    auto bright = [](std::array<int, 3> p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto reddish = [](std::array<int, 3> p) { return p[0] > 200 && p[1] < 110 && p[2] < 110; };
    EXPECT_GT(pic.Count(ScreenOf("Plain"), bright), 300);
    // The layout is in canvas units with x counted from the start of the line, so each value is
    // multiplied by k before it is compared with pixels.
    Text::Layout lay = rich->ComputeLayout();
    ASSERT_EQ(lay.lines.size(), 1u);
    ASSERT_GE(lay.lines[0].pieces.size(), 2u);
    Rect rr = ScreenOf("Rich");
    const float k = 2.0f / 3;
    // The line is centred in its box. A line of 700 units is 466.7 pixels wide, and in the 666.7
    // pixel box it starts 100 pixels from the left.
    float x0 = rr.x + (rr.width - lay.lines[0].width * k) * 0.5f;
    const auto& p0 = lay.lines[0].pieces[0];
    Rect redWord{x0 + p0.x * k, rr.y, p0.width * k, rr.height};
    Rect restWords{x0 + lay.lines[0].pieces[1].x * k, rr.y,
                   (lay.lines[0].width - lay.lines[0].pieces[1].x) * k, rr.height};
    EXPECT_GT(pic.Count(redWord, reddish), 40);
    EXPECT_EQ(pic.Count(redWord, bright), 0);
    EXPECT_GT(pic.Count(restWords, bright), 200);
    EXPECT_EQ(pic.Count(restWords, reddish), 0);
    // Mixed sizes share a baseline: "Red" and the "b" of the larger "big" end on the same row.
    auto lowest = [&](Rect area, auto pred) {
        // Scans one-pixel rows upwards from the bottom of the area, so the first hit is the lowest
        // row with a matching pixel; -1 means there was none.
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
            if (pic.Count(Rect{area.x, static_cast<float>(y), area.width, 1}, pred) > 0) return y;
        return -1;
    };
    const Text::Piece* big = nullptr;
    for (const auto& p : lay.lines[0].pieces)
        if (p.text.rfind("big", 0) == 0) big = &p;
    ASSERT_NE(big, nullptr);
    // Only the width of the "b" is searched, as the "g" in the same word hangs below the baseline
    // and would give a lower row.
    Rect bGlyph{x0 + big->x * k, rr.y, fonts::Measure("b", big->size, false).x * k, rr.height};
    EXPECT_NEAR(lowest(bGlyph, bright), lowest(redWord, reddish), 1.0f);

    // Controls.
    r = ScreenOf("Play");
    EXPECT_TRUE(Near(pic.At(r.x + 12, r.center().y), {0.2f, 0.4f, 0.9f, 1}, "button"));
    EXPECT_GT(pic.Count(r, bright), 50);  // its label
    r = ScreenOf("Check");
    EXPECT_TRUE(Near(pic.At(r.center().x, r.center().y), {0.1f, 0.7f, 0.2f, 1}, "toggle check"));
    r = ScreenOf("Slider");
    // The knob is 40 pixels wide around pixel 120 of the track, so the points at 60 and 180 lie
    // clear of it on either side.
    EXPECT_TRUE(Near(pic.At(r.x + r.width * 0.3f, r.center().y), {0.2f, 0.8f, 0.3f, 1}, "slider fill"));
    EXPECT_TRUE(Near(pic.At(r.x + r.width * 0.9f, r.center().y), {0.4f, 0.4f, 0.4f, 1}, "slider track"));
    EXPECT_TRUE(Near(pic.At(r.x + r.width * 0.6f, r.center().y), {1, 1, 1, 1}, "slider knob"));

    // The mask cuts the column at the viewport's bottom.
    r = ScreenOf("ScrollView");
    Rect entry = ScreenOf("Entry2");
    ASSERT_LT(entry.y, r.y);  // the third entry runs out of the viewport
    // The third entry covers 220 to 320 units from the top and so reaches about 13 pixels below
    // the viewport. Both points, 4 pixels above the edge and 6 below, lie on it, and only the mask
    // separates them.
    EXPECT_TRUE(Near(pic.At(r.center().x, r.y + 4), {0.3f, 0.7f, 0.9f, 1}, "entry inside the mask"));
    EXPECT_TRUE(Near(pic.At(r.center().x, r.y - 6), kBackground, "entry clipped by the mask"));

    // The list starts at row 40 at the top of its view.
    r = ScreenOf("ListView");
    RectTransform* row40 = list->CellFor(40);
    ASSERT_NE(row40, nullptr);
    EXPECT_NEAR(row40->screenRect().y + row40->screenRect().height, r.y + r.height, 0.5f);
    EXPECT_TRUE(Near(pic.At(r.x + 4, r.y + r.height - 4), {1, 1, 1, 1}, "row 40"));
    // A row of 90 units is 60 pixels tall, so this point is 4 pixels into the second row. Odd rows
    // are the greyer ones, which tells row 41 from row 40.
    EXPECT_TRUE(Near(pic.At(r.x + 4, r.y + r.height - 90 * k - 4), {0.85f, 0.85f, 0.9f, 1}, "row 41", 6));

    // The second page fills the page view, not a pixel of its neighbours showing
    // at the mask's edges (they end inside the edge pixels' columns).
    r = ScreenOf("Pages");
    EXPECT_TRUE(Near(pic.At(r.center().x, r.center().y), pageColors[1], "page 1"));
    // The view runs from 46.67 to 313.33 pixels. Column 46 has its centre at 46.5, just outside,
    // so it must stay background, while columns 47 and 312 are inside.
    EXPECT_GT(r.x - std::floor(r.x), 0.5f);  // the edge pixel is mostly outside the view
    EXPECT_TRUE(Near(pic.At(r.x, r.center().y), kBackground, "pixel at the page view's left edge"));
    EXPECT_TRUE(Near(pic.At(r.x + 1, r.center().y), pageColors[1], "first pixel inside the page view"));
    EXPECT_TRUE(
        Near(pic.At(r.x + r.width - 1, r.center().y), pageColors[1], "last pixel inside the page view"));

    // The open list covers the higher canvas's box.
    r = ScreenOf("Covered");
    Rect listRect = ScreenOf("Quality List");
    ASSERT_TRUE(listRect.Contains(r.center()));
    // Counts over the whole box, so a single uncovered red pixel fails.
    EXPECT_EQ(pic.Count(r, reddish), 0);
    Rect first = ScreenOf("Quality Item 0");
    EXPECT_TRUE(Near(pic.At(first.x + 6, first.center().y), dd->listColor, "list body"));
    Rect chosen = ScreenOf("Quality Item 1");
    EXPECT_TRUE(Near(pic.At(chosen.x + 6, chosen.center().y), dd->selectedItemColor, "chosen option"));

    // The joystick base shows under the finger.
    Rect base = ScreenOf("MainJoystickBackground");
    EXPECT_NEAR(base.center().x, ScreenOf("StickArea").center().x, 0.5f);
    // Sampled a fifth of the way in, to the left of the centre. The background alone has red 26
    // and the blend about 106, so 60 lies between them.
    auto under = pic.At(base.x + base.width * 0.2f, base.center().y);
    EXPECT_GT(under[0], 60);  // white at 35 % over the dark background
}

TEST(WindowDrawTest, EveryWidgetDrawsWhereItShould) {
    // Must come first: the child has to draw, not look for xvfb-run and start a further process.
    if (std::getenv(kChildFlag)) {
        DrawAndCheck();
        return;
    }
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb); the window drawing is not checked";
    const auto self = SelfPath();
    ASSERT_FALSE(self.empty());
    // Runs this same binary on a virtual 24-bit screen of exactly the window's size, with a free
    // display number chosen by xvfb-run. The filter keeps the child to this suite, and error
    // output joins the pipe so that it reaches the log.
    std::string cmd = std::string(kChildFlag) +
                      "=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' '" + self.string() +
                      "' --gtest_filter=WindowDrawTest.* 2>&1";
    FILE* out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string log;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) log += buf;
    // Called after the output was read to its end, so the child cannot block on a full pipe. A
    // child killed by a signal counts as failed, just like one with a non-zero exit code.
    int status = pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    // Where the picture went.
    if (size_t at = log.find("screenshot: "); at != std::string::npos)
        std::printf("%s", log.substr(at, log.find('\n', at) - at + 1).c_str());
}

}  // namespace
}  // namespace platform::ui::test
