#pragma once
#include <functional>
#include <string_view>

#include "platform/math/Math.h"

struct ImFontAtlas;

namespace platform::ui::fonts {

// DejaVu Sans (regular and bold) with Latin, Latin Extended, Greek and Cyrillic
// glyphs plus the dashes, quotes and the euro sign. Creates the ImGui context
// when there is none, so texts measure the same headless as in a window.
// False (logged once) when the font files are missing; a built-in font is used then.
bool Ensure();
// Builds the atlas Ensure will ask for on a thread of its own: ImGui's default font,
// then what `addFirst` adds (the window's fonts), then ours. Ensure then takes it from
// memory instead of rasterising (or reading the cached file) on the main thread.
void BuildAhead(std::function<void(ImFontAtlas&)> addFirst);
// Size in pixels of one line of UTF-8 text drawn at `size`.
Vector2 Measure(std::string_view utf8, float size, bool bold);
// The ImFont to draw with (opaque here to keep ImGui out of headers).
void* Font(bool bold);

}  // namespace platform::ui::fonts
