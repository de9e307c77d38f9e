#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform::ui {

// A stretch of text with one style. Runs never contain a line break: a break
// ends the run and sets `newLineAfter`.
struct TextRun {
    std::string text;
    std::optional<Color> color;  // none: the Text's colour
    float sizeScale = 1;         // relative to the Text's font size (absolute sizes are divided)
    std::optional<float> size;   // absolute size from <size=N>
    bool bold = false;
    bool underline = false;
    bool newLineAfter = false;
};

// The tags the game writes: <b>, <u>, <size=N> (also N% and Npx), <color=name>
// and <color=#RRGGBB> / #RRGGBBAA / #RGB, with closing tags. Anything else stays literal text.
std::vector<TextRun> ParseRichText(std::string_view text);
// The text with tags removed.
std::string StripRichText(std::string_view text);
// "red", "#FF8800", "#FF880080", "#F80"; false when unknown.
bool ParseColor(std::string_view s, Color& out);

}  // namespace platform::ui
