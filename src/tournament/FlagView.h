#pragma once
#include <array>

#include "platform/core/Component.h"
#include "tournament/LeaderboardData.h"

namespace platform::ui {
class Image;
}

// Paints a flag from flat shapes on a fixed set of child images (made once, so a
// recycled row only recolours them): up to three stripes, two cross bars and a disc.
class FlagView : public platform::Component {
public:
    static constexpr int StripeCount = 3;
    // Builds the child images under this object's rectangle.
    void Build();
    void Paint(const FlagSprite* flag);
    const FlagSprite* painted() const { return painted_; }

private:
    std::array<platform::Ref<platform::ui::Image>, StripeCount> stripes_;
    platform::Ref<platform::ui::Image> barH_, barV_, disc_, field_;
    const FlagSprite* painted_ = nullptr;
};
