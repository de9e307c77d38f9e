/*
 * Turns marked-up text into a flat list of styled runs. ParseRichText scans once, gathering
 * characters in a buffer and closing a run when a recognised tag or a line break arrives. Colours
 * and sizes are restored from stacks of earlier values, while bold and underline are nesting
 * counters. ParseColor and ParseSize decide whether a tag's value is valid, and a tag they refuse
 * stays in the text as written.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <charconv>

namespace platform::ui {

namespace {

struct NamedColor {
    const char* name;
    Color c;
};
// Names must be lower case, because ParseColor lowers its input before comparing.
const NamedColor kNames[] = {
    {"black", {0, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 0.92f, 0.016f, 1}},
    {"orange", {1, 0.5f, 0, 1}},
    {"purple", {0.63f, 0.13f, 0.94f, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "50%" clears the absolute size and sets the scale to 0.5; "24" and "24px" set size 24 and scale
// 1. The number must use up the whole value, so "12abc", an empty value and negative sizes fail,
// leaving style unchanged.
bool ParseSize(std::string_view v, TextRun& style) {
    bool percent = false;
    if (v.ends_with("%")) {
        percent = true;
        v.remove_suffix(1);
    } else if (v.ends_with("px")) {
        v.remove_suffix(2);
    }
    float n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size() || n < 0) return false;
    if (percent) {
        style.size.reset();
        style.sizeScale = n / 100.0f;
    } else {
        style.size = n;
        style.sizeScale = 1;
    }
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Accepts the value bare or in matching single or double quotes. On failure out keeps its old
// value; without alpha digits the alpha is 1.
bool ParseColor(std::string_view s, Color& out) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    if (s.starts_with("#")) {
        std::string_view h = s.substr(1);
        if (h.size() == 3 || h.size() == 4) {
            float v[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < h.size(); ++i) {
                int d = Hex(h[i]);
                if (d < 0) return false;
                // Multiplying by 17 doubles the digit: 8 becomes 136, the same as the pair 88, and
                // F becomes 255.
                v[i] = (d * 17) / 255.0f;
            }
            out = {v[0], v[1], v[2], v[3]};
            return true;
        }
        if (h.size() == 6 || h.size() == 8) {
            float v[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < h.size(); i += 2) {
                int a = Hex(h[i]), b = Hex(h[i + 1]);
                if (a < 0 || b < 0) return false;
                v[i / 2] = (a * 16 + b) / 255.0f;
            }
            out = {v[0], v[1], v[2], v[3]};
            return true;
        }
        return false;
    }
    std::string name = Lower(s);
    for (auto& n : kNames)
        if (name == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

// The style carries on across line breaks, and tags left open at the end need no closing. Tag
// names must match exactly, in lower case and without extra spaces. Empty text gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    TextRun style;  // current style, text empty
    std::vector<std::optional<Color>> colors;
    std::vector<std::pair<std::optional<float>, float>> sizes;
    int bold = 0, underline = 0;
    std::string current;

    auto flush = [&](bool newLine) {
        // Tags with no text between them add no run, but a line break does even when empty:
        // "a\n\nb" gives "a", an empty run and "b", the first two with newLineAfter set.
        if (current.empty() && !newLine) return;
        TextRun r = style;
        r.text = std::move(current);
        r.newLineAfter = newLine;
        // A moved-from string has an unspecified value, so it is cleared before being filled
        // again.
        current.clear();
        runs.push_back(std::move(r));
    };

    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            flush(true);
            ++i;
            continue;
        }
        if (c == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                TextRun next = style;
                if (tag == "b") {
                    ++bold;
                } else if (tag == "/b") {
                    // The counter keeps nested text bold until the outermost tag closes, and a
                    // stray closing tag cannot push it below zero.
                    bold = bold > 0 ? bold - 1 : 0;
                } else if (tag == "u") {
                    ++underline;
                } else if (tag == "/u") {
                    underline = underline > 0 ? underline - 1 : 0;
                } else if (tag.starts_with("color=")) {
                    Color col;
                    if (ParseColor(tag.substr(6), col)) {
                        // Saves the enclosing colour, which may be none. In
                        // "<color=red>a<color=blue>b</color>c" the closing tag brings red back for
                        // c.
                        colors.push_back(style.color);
                        next.color = col;
                    } else {
                        handled = false;
                    }
                } else if (tag == "/color") {
                    if (!colors.empty()) {
                        next.color = colors.back();
                        colors.pop_back();
                    } else {
                        next.color.reset();
                    }
                } else if (tag.starts_with("size=")) {
                    TextRun probe = style;
                    if (ParseSize(tag.substr(5), probe)) {
                        sizes.push_back({style.size, style.sizeScale});
                        // A percentage replaces the enclosing scale and does not multiply it: 50%
                        // inside 50% is still 0.5.
                        next.size = probe.size;
                        next.sizeScale = probe.sizeScale;
                    } else {
                        handled = false;
                    }
                } else if (tag == "/size") {
                    if (!sizes.empty()) {
                        next.size = sizes.back().first;
                        next.sizeScale = sizes.back().second;
                        sizes.pop_back();
                    } else {
                        next.size.reset();
                        next.sizeScale = 1;
                    }
                } else {
                    handled = false;
                }
                if (handled) {
                    next.bold = bold > 0;
                    next.underline = underline > 0;
                    // The gathered text belongs to the old style, so it must be flushed before
                    // style changes.
                    flush(false);
                    style = next;
                    i = close + 1;
                    continue;
                }
            }
        }
        // For a refused tag only its "<" is taken as text and scanning goes on right behind it. In
        // "<x<b>c" the first try reads the tag "x<b", yet the real <b> is still found afterwards.
        current.push_back(c);
        ++i;
    }
    flush(false);
    return runs;
}

// Going through the parser removes just the tags it recognises; others remain, and line breaks are
// put back from newLineAfter.
std::string StripRichText(std::string_view text) {
    std::string out;
    for (auto& r : ParseRichText(text)) {
        out += r.text;
        if (r.newLineAfter) out += '\n';
    }
    return out;
}

}  // namespace platform::ui
