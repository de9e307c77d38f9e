#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace platform::ui {

// TriangleDown is the arrow of a drop-down.
enum class ImageShape { Rect, Rounded, Circle, TriangleDown };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A flat shape: rectangle, rounded rectangle, circle (ellipse in its box) or a
// downward triangle,
// optionally filled only in part.
class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 16;  // canvas units, rounded shape
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the
    // bottom, 1 from the top. Radial: 0 starts at the top, going clockwise; 1 counter-clockwise.
    int fillOrigin = 0;
    // A named sprite for back ends that have textures; the ImGui drawer uses the shape.
    std::string sprite;

    bool HitsLocal(Vector2 screenPoint) const override;
    void Draw() const override;
};

}  // namespace platform::ui
