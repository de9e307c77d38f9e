#pragma once
#include "platform/core/Component.h"

namespace platform {
class Animator;
namespace ui {
class Image;
}
}  // namespace platform

// Draws a covering animation: the cover's opacity follows its coverage, and
// while anything is covered it swallows taps so nothing below is pressed.
class TransitionCoverView : public platform::Component {
public:
    platform::Animator* animator = nullptr;
    platform::ui::Image* cover = nullptr;
    float maxAlpha = 1;

protected:
    void LateUpdate() override;
};
