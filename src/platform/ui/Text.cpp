/*
 * Splits a string into styled runs, breaks them into lines of pieces and paints these on ImGui's
 * background draw list. The ComputeLayout that takes a size does the measuring, in canvas units;
 * the one without arguments chooses the size, and layout() keeps its result until an input
 * changes. Draw applies position, scale and alignment to the kept layout, so moving a text needs
 * no new measuring.
 */
#include "platform/ui/Text.h"

#include <imgui.h>

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

Text::Layout Text::ComputeLayout(float size, float maxWidth) const {
    Layout out;
    out.fontSize = size;
    std::vector<TextRun> runs;
    if (richText) {
        runs = ParseRichText(text);
    } else {
        // Plain text still breaks at line feeds.
        size_t start = 0;
        // Makes one run more than there are line feeds. Two feeds in a row leave an empty run
        // between them, which becomes a blank line.
        for (;;) {
            size_t nl = text.find('\n', start);
            TextRun r;
            r.text = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            r.newLineAfter = nl != std::string::npos;
            runs.push_back(std::move(r));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }

    Line line;
    auto endLine = [&] {
        // A line without pieces got no height from any word; this keeps blank lines as tall as
        // ordinary ones.
        if (line.height == 0) line.height = size * lineSpacing;
        // Trailing spaces do not count towards alignment.
        if (!line.pieces.empty()) {
            Piece& last = line.pieces.back();
            size_t keep = last.text.find_last_not_of(" \t");
            if (keep != std::string::npos && keep + 1 < last.text.size()) {
                last.text.resize(keep + 1);
                last.width = fonts::Measure(last.text, last.size, last.bold).x;
            }
            line.width = last.x + last.width;
        }
        out.size.x = std::max(out.size.x, line.width);
        out.size.y += line.height;
        out.lines.push_back(std::move(line));
        // The moved-from line would still carry its width and height into the next one.
        line = Line{};
    };

    float x = 0;
    for (const TextRun& r : runs) {
        float s = (r.size ? *r.size : size) * r.sizeScale;
        // In a text with fontSize 36 laid out at 18, an absolute 40 becomes 20.
        if (r.size && fontSize > 0) s = *r.size * (size / fontSize);  // auto size shrinks absolute sizes too
        bool b = bold || r.bold;
        Color c = r.color ? *r.color : color;
        // Words with their trailing spaces, so wrapping happens between words.
        size_t i = 0;
        while (i < r.text.size()) {
            size_t j = i;
            while (j < r.text.size() && !IsSpace(r.text[j])) ++j;
            while (j < r.text.size() && IsSpace(r.text[j])) ++j;
            std::string word = r.text.substr(i, j - i);
            i = j;
            size_t core = word.find_last_not_of(" \t");
            float wordWidth =
                fonts::Measure(std::string_view(word).substr(0, core == std::string::npos ? 0 : core + 1), s,
                               b)
                    .x;
            // Only the word without its trailing spaces has to fit: at x = 70 in a width of 100, a
            // word of 30 stays although its space sticks out. The test for x > 0 leaves an
            // overlong word on the empty line it starts, instead of putting a blank line before
            // it.
            if (wordWrap && maxWidth > 0 && x > 0 && x + wordWidth > maxWidth) {
                endLine();
                x = 0;
            }
            float w = fonts::Measure(word, s, b).x;
            // Merge with the previous piece when the style is the same.
            if (!line.pieces.empty()) {
                Piece& p = line.pieces.back();
                if (p.size == s && p.bold == b && p.underline == r.underline && p.color == c) {
                    p.text += word;
                    // Measured as one string because that is how it is drawn; the next word then
                    // starts where the joined text ends.
                    p.width = fonts::Measure(p.text, s, b).x;
                    x = p.x + p.width;
                    line.height = std::max(line.height, s * lineSpacing);
                    continue;
                }
            }
            line.pieces.push_back({word, c, s, x, w, b, r.underline});
            line.height = std::max(line.height, s * lineSpacing);
            x += w;
        }
        if (r.newLineAfter) {
            endLine();
            x = 0;
        }
    }
    // Closes the last line, which has no feed to do it. A feed at the very end of plain text adds
    // no blank line, and an empty text still gets one line and its height.
    if (!line.pieces.empty() || out.lines.empty()) endLine();
    return out;
}

Text::Layout Text::ComputeLayout() const {
    auto* rt = rectTransform();
    Vector2 box = rt ? rt->rect().size() : Vector2(0, 0);
    // Zero stands for no width limit.
    float maxWidth = wordWrap ? box.x : 0;
    if (!autoSize) return ComputeLayout(fontSize, maxWidth);
    // Largest size that fits, found by bisection.
    float lo = std::min(fontSizeMin, fontSizeMax), hi = std::max(fontSizeMin, fontSizeMax);
    auto fits = [&](float s) {
        Layout l = ComputeLayout(s, maxWidth);
        return l.size.x <= box.x + 0.01f && l.size.y <= box.y + 0.01f;
    };
    if (fits(hi)) return ComputeLayout(hi, maxWidth);
    // Even the smallest size overflows: use it and let the text spill out.
    if (!fits(lo)) return ComputeLayout(lo, maxWidth);
    // From here on lo fits and hi does not, and each step keeps it so. Twelve halvings narrow
    // 18..72 to about 0.013.
    for (int i = 0; i < 12; ++i) {
        float mid = (lo + hi) * 0.5f;
        (fits(mid) ? lo : hi) = mid;
    }
    // Uses lo because the last mid tried may not have fitted. A full search makes 15 layouts,
    // which is what layout() saves when nothing has changed.
    return ComputeLayout(lo, maxWidth);
}

const Text::Layout& Text::layout() const {
    auto* rt = rectTransform();
    const Vector2 box = rt ? rt->rect().size() : Vector2(0, 0);
    const void* regular = fonts::Font(false);
    const void* boldFont = fonts::Font(true);
    LayoutKey& k = key_;
    // The key must hold whatever ComputeLayout reads; a new field left out here would keep showing
    // the old layout. Alignment is absent because only Draw uses it. The valid flag forces the
    // first computation, and the font pointers force a new one when the fonts are replaced.
    const bool same = k.valid && k.text == text && k.box == box && k.color == color && k.fontSize == fontSize &&
                      k.fontSizeMin == fontSizeMin && k.fontSizeMax == fontSizeMax && k.lineSpacing == lineSpacing &&
                      k.richText == richText && k.bold == bold && k.wordWrap == wordWrap && k.autoSize == autoSize &&
                      k.regular == regular && k.boldFont == boldFont;
    if (same) return kept_;
    kept_ = ComputeLayout();
    k.text = text;
    k.box = box;
    k.color = color;
    k.fontSize = fontSize;
    k.fontSizeMin = fontSizeMin;
    k.fontSizeMax = fontSizeMax;
    k.lineSpacing = lineSpacing;
    k.richText = richText;
    k.bold = bold;
    k.wordWrap = wordWrap;
    k.autoSize = autoSize;
    k.regular = regular;
    k.boldFont = boldFont;
    k.valid = true;
    // The reference points to the kept layout, whose lines the next rebuild replaces.
    return kept_;
}

// Ignores autoSize and word wrap, though line feeds still break. Not kept, so each call measures
// again.
Vector2 Text::preferredSize() const {
    return ComputeLayout(fontSize, 0).size;
}

void Text::Draw() const {
    auto* rt = rectTransform();
    if (!rt || text.empty()) return;
    const Layout& l = layout();
    Rect r = rt->screenRect();
    Vector2 scale = rt->lossyScale2D() * rt->canvasScale();
    float k = std::abs(scale.y);
    // TextAlign is ordered in rows of three, which this relies on: MiddleRight is 5, so column 2
    // and row 1.
    int col = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    // Pieces have their own colours, so only the ratio between drawn and own alpha is passed on:
    // 0.4 drawn from 0.8 halves each piece's alpha.
    float alpha = drawColor().a / (color.a > 0 ? color.a : 1);
    float h = l.size.y * k;
    // Screen y is up; ImGui's is down.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + h) * 0.5f : r.y + h;
    // A rectangle with its bottom at 100 and a height of 50, holding 30 of text in the middle row,
    // has its top at 140; on a screen 600 high that is 460 from above.
    float y = static_cast<float>(Screen::height()) - top;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // Share of the size above the baseline, so mixed sizes sit on one baseline.
    auto ascent = [](ImFont* f) { return f && f->FontSize > 0 ? f->Ascent / f->FontSize : 0.8f; };
    for (const Line& line : l.lines) {
        float w = line.width * k;
        float x0 = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
        // The largest piece's top touches the line's top.
        float baseline = y;
        for (const Piece& p : line.pieces)
            baseline = std::max(baseline, y + ascent(static_cast<ImFont*>(fonts::Font(p.bold))) * p.size * k);
        for (const Piece& p : line.pieces) {
            Color c = p.color;
            c.a *= alpha;
            ImU32 u = ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
            float s = p.size * k;
            auto* font = static_cast<ImFont*>(fonts::Font(p.bold));
            // AddText wants the top of the text, so each piece goes up from the shared baseline by
            // its own ascent. With an ascent of 0.8, sizes 40 and 20 start 0 and 16 below the
            // line's top.
            float py = baseline - ascent(font) * s;
            dl->AddText(font, s, ImVec2(x0 + p.x * k, py), u, p.text.c_str());
            if (p.underline) {
                float uy = py + s * 1.02f;
                dl->AddLine(ImVec2(x0 + p.x * k, uy), ImVec2(x0 + (p.x + p.width) * k, uy), u,
                            std::max(1.0f, s * 0.06f));
            }
        }
        y += line.height * k;
    }
}

}  // namespace platform::ui
