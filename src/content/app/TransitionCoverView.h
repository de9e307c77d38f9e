#pragma once
#include "platform/core/Component.h"

class CoverAnimator;
namespace platform::ui {
class Image;
}

// Draws a covering animation: the cover's opacity follows its coverage, and
// while anything is covered it swallows taps so nothing below is pressed.
class TransitionCoverView : public platform::Component {
public:
    CoverAnimator* animator = nullptr;
    platform::ui::Image* cover = nullptr;
    float maxAlpha = 1;

protected:
    void LateUpdate() override;
};
