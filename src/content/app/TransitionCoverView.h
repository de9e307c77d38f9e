#pragma once
#include "platform/core/Component.h"

namespace platform {
class Animator;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace platform

// Draws a covering animation. As a wipe the cover slides in from one edge and
// leaves by the opposite one; as a fade its opacity follows the coverage. While
// anything is covered it swallows taps so nothing below is pressed.
class TransitionCoverView : public platform::Component {
public:
    enum class Style { Fade, WipeDown, WipeRight };

    platform::Animator* animator = nullptr;
    platform::ui::Image* cover = nullptr;
    platform::ui::Text* caption = nullptr;  // shown once the screen is nearly covered
    Style style = Style::Fade;
    float maxAlpha = 1;

protected:
    void LateUpdate() override;
};
