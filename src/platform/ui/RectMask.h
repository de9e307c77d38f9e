#pragma once
#include "platform/core/Component.h"

namespace platform::ui {

// Clips drawing and hit tests of everything below it to its rectangle
// (scroll views put one on their viewport).
class RectMask final : public Component {};

}  // namespace platform::ui
