/*
 * Checks text from markup to finished lines. The first tests split tagged strings into styled runs
 * and read colour values, with no engine or canvas. The later ones use the UI fixture to measure
 * strings and to lay out a Text inside a rectangle. There the layout that a Text keeps between
 * calls is compared with one computed afresh after each change, and wrapping and automatic sizing
 * are checked against the box.
 */
#include "UiFixture.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace platform::ui::test {
namespace {

TEST(RichTextTest, ParsesTheGameTags) {
    // A run ends where the style changes. The line break comes after the underline has closed, so
    // it cannot belong to "Sam" and gets an empty run of its own, which makes four runs.
    auto runs = ParseRichText("<u>Sam</u>\nhave been <b>defeated</b>");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "Sam");
    EXPECT_TRUE(runs[0].underline);
    EXPECT_FALSE(runs[0].newLineAfter);
    EXPECT_EQ(runs[1].text, "");  // the break after the closing tag, unstyled
    EXPECT_TRUE(runs[1].newLineAfter);
    EXPECT_FALSE(runs[1].underline);
    EXPECT_EQ(runs[2].text, "have been ");
    EXPECT_EQ(runs[3].text, "defeated");
    EXPECT_TRUE(runs[3].bold);

    // The sizes nest. "b" has 50, "c" has the 50% kept as a scale of 0.5, "d" is back at 50 once
    // the inner tag closes, and "e" has no size of its own.
    runs = ParseRichText("a<size=50>b<size=50%>c</size>d</size>e");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_FALSE(runs[0].size);
    EXPECT_EQ(*runs[1].size, 50);
    EXPECT_FLOAT_EQ(runs[2].sizeScale, 0.5f);
    EXPECT_EQ(*runs[3].size, 50);  // nested sizes restore
    EXPECT_FALSE(runs[4].size);

    runs = ParseRichText("<color=red>r<color=#00FF0080>g</color>r</color>n");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(*runs[0].color, Color(1, 0, 0, 1));
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(runs[1].color->a, 128 / 255.0f, 1e-5f);
    EXPECT_EQ(*runs[2].color, Color(1, 0, 0, 1));
    // After the last closing tag the colour is unset rather than white, so the text's own colour
    // can apply.
    EXPECT_FALSE(runs[3].color);
}

TEST(RichTextTest, UnknownOrBrokenTagsStayText) {
    // Pairs of markup and the text left after stripping. An unknown tag or a bad value stays
    // visible as typed, while a known tag disappears even if its partner is missing.
    const char* cases[][2] = {
        {"a < b", "a < b"},
        {"<i>x</i>", "<i>x</i>"},
        {"<color=nocolor>x", "<color=nocolor>x"},
        {"<size=big>x", "<size=big>x"},
        {"x</b></u></color></size>", "x"},  // stray closers are harmless
        {"<b>unclosed", "unclosed"},
        {"<", "<"},
    };
    for (auto& c : cases) EXPECT_EQ(StripRichText(c[0]), c[1]) << c[0];
}

TEST(RichTextTest, ParsesColours) {
    struct Case {
        const char* text;
        bool ok;
        Color c;
    };
    // Names match in either case and may stand in quotes. Hex takes 3, 6 or 8 digits, so "#F00"
    // equals "#FF0000" and five digits are refused.
    const Case cases[] = {
        {"white", true, {1, 1, 1, 1}},   {"RED", true, {1, 0, 0, 1}},
        {"#FF0000", true, {1, 0, 0, 1}}, {"#0000ff80", true, {0, 0, 1, 128 / 255.0f}},
        {"#F00", true, {1, 0, 0, 1}},    {"\"blue\"", true, {0, 0, 1, 1}},
        {"#GG0000", false, {}},          {"#12345", false, {}},
        {"mauve-ish", false, {}},
    };
    for (const Case& k : cases) {
        Color out{};
        EXPECT_EQ(ParseColor(k.text, out), k.ok) << k.text;
        // After a refusal the output colour is not compared, as callers have only the return value
        // to go by.
        if (!k.ok) continue;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], k.c[i], 1e-5f) << k.text;
    }
}

using TextLayoutTest = UiFixture;

TEST_F(TextLayoutTest, MeasuresHeadlessWithEveryScript) {
    ASSERT_TRUE(fonts::Ensure());
    Vector2 a = fonts::Measure("Brick", 40, false);
    EXPECT_GT(a.x, 40);
    // Twice the size gives twice the width, with half a pixel allowed for rounding.
    EXPECT_NEAR(fonts::Measure("Brick", 80, false).x, a.x * 2, 0.5f);
    EXPECT_GT(fonts::Measure("Brick", 40, true).x, a.x);  // bold is wider
    // Glyphs outside ASCII have their own widths (a missing glyph would measure as "?").
    for (const char* s : {"\xC5\x9E", "\xCE\xA9", "\xD0\x96", "\xE2\x82\xAC", "\xE2\x80\x93"}) {
        EXPECT_GT(fonts::Measure(s, 40, false).x, 0) << s;
        EXPECT_NE(fonts::Measure(s, 40, false).x, fonts::Measure("?", 40, false).x) << s;
    }
}

// The kept layout follows every change it depends on: the text, its sizes and spacing,
// its colour (pieces carry it), wrap and auto size, and the rectangle's size.
TEST_F(TextLayoutTest, TheKeptLayoutFollowsEveryChange) {
    auto* canvas = MakeCanvas();
    auto* rt = MakeBox("Label", canvas, {0, 0}, {300, 400}, false);
    auto* t = rt->gameObject().AddComponent<Text>();
    t->fontSize = 40;
    t->text = "one two three four five six";
    // Compares the kept layout with one computed from the current fields, down to the text, colour
    // and size of each piece. A change that the kept layout misses shows up as a difference, and
    // the step name tells which change it was.
    auto same = [&](const char* step) {
        const Text::Layout& kept = t->layout();
        const Text::Layout fresh = t->ComputeLayout();
        // The counts are asserted before the loops because the kept layout's indexes are used on
        // the fresh one. A failed assertion leaves only this lambda, so the later steps still run.
        ASSERT_EQ(kept.lines.size(), fresh.lines.size()) << step;
        EXPECT_EQ(kept.size, fresh.size) << step;
        EXPECT_EQ(kept.fontSize, fresh.fontSize) << step;
        for (size_t i = 0; i < kept.lines.size(); ++i) {
            ASSERT_EQ(kept.lines[i].pieces.size(), fresh.lines[i].pieces.size()) << step << " line " << i;
            for (size_t j = 0; j < kept.lines[i].pieces.size(); ++j) {
                EXPECT_EQ(kept.lines[i].pieces[j].text, fresh.lines[i].pieces[j].text) << step;
                EXPECT_EQ(kept.lines[i].pieces[j].color, fresh.lines[i].pieces[j].color) << step;
                EXPECT_EQ(kept.lines[i].pieces[j].size, fresh.lines[i].pieces[j].size) << step;
            }
        }
    };
    // Fills the kept layout first; otherwise the next step would have no stale result to expose.
    same("first");
    t->text = "one";
    same("text");
    t->fontSize = 20;
    same("size");
    t->color = Color(1, 0, 0, 1);
    same("colour");
    t->text = "one two three four five six";
    same("text back");
    const size_t at300 = t->layout().lines.size();
    rt->SetSizeDelta({90, 400});
    same("narrower box");
    // Comparing the two layouts cannot show that the width had any effect, so this checks that a
    // box 90 wide breaks the text into more lines than one 300 wide.
    EXPECT_GT(t->layout().lines.size(), at300);
    t->wordWrap = false;
    same("no wrap");
    t->lineSpacing = 2;
    same("spacing");
    t->autoSize = true;
    t->fontSizeMin = 10;
    t->fontSizeMax = 90;
    same("auto size");
    // Only the upper limit changes, from 90 to 30, so the limits themselves must count as a
    // change.
    t->fontSizeMax = 30;
    same("auto size range");
    t->richText = false;
    t->text = "<b>plain</b>";
    same("plain text");
    t->bold = true;
    same("bold");
}

TEST_F(TextLayoutTest, WrapsAlignsAndAutoSizes) {
    auto* canvas = MakeCanvas();
    auto* rt = MakeBox("Label", canvas, {0, 0}, {300, 400}, false);
    auto* t = rt->gameObject().AddComponent<Text>();
    t->fontSize = 40;
    t->text = "one two three four five six";
    auto layout = t->ComputeLayout();
    EXPECT_GT(layout.lines.size(), 1u);
    // The extra hundredth allows for float rounding in the summed widths.
    for (auto& l : layout.lines) EXPECT_LE(l.width, 300.01f);
    t->wordWrap = false;
    EXPECT_EQ(t->ComputeLayout().lines.size(), 1u);
    // Without wrapping the preferred width is that of the whole sentence, which is wider than the
    // box.
    EXPECT_GT(t->preferredSize().x, 300);

    t->text = "<size=80>Big</size>\nsmall";
    t->wordWrap = true;
    layout = t->ComputeLayout();
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_GT(layout.lines[0].height, layout.lines[1].height);

    // Auto size: the largest size that still fits the box.
    t->text = "A fairly long sentence that needs several lines";
    t->autoSize = true;
    t->fontSizeMin = 10;
    t->fontSizeMax = 200;
    float fitted = t->resolvedFontSize();
    // A result strictly between the limits means that the box decided the size and not the minimum
    // or maximum.
    EXPECT_GT(fitted, 10);
    EXPECT_LT(fitted, 200);
    auto fit = t->ComputeLayout();
    EXPECT_LE(fit.size.y, 400.01f);
    // A size 10% larger at the same width must overflow the height of 400; without this check any
    // small size would pass as fitting.
    EXPECT_GT(t->ComputeLayout(fitted * 1.1f, 300).size.y, 400);
    rt->SetSizeDelta({300, 5});
    EXPECT_FLOAT_EQ(t->resolvedFontSize(), 10);  // too small a box: the minimum
}

}  // namespace
}  // namespace platform::ui::test
