#pragma once
#include <optional>
#include <string_view>

#include "platform/math/Math.h"

namespace platform::ui {

// The screen centre of the named active object's rectangle.
std::optional<Vector2> ScreenCenterOf(std::string_view name);
// Presses and releases a pointer at the named object's centre through the
// event system at once, so whatever covers it gets the press instead.
// True when the object (or a parent handling it) received the click.
bool ClickByName(std::string_view name);
// The same through scripted input: queued, applied (down then up) at the next frame.
bool QueueTapByName(std::string_view name, int finger = 0);

}  // namespace platform::ui
