#pragma once
#include <string>

#include "platform/math/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {
class GameObject;
class Transform;
namespace ui {
class Button;
class RawImage;
class RectTransform;
}  // namespace ui
}  // namespace platform

// Builders for the shop's screens, laid out on a 720 x 1280 phone design and scaled to
// whatever reference the canvas they go on uses (k canvas units per design unit).
class ShopUiKit {
public:
    using Vector2 = platform::Vector2;
    using Color = platform::Color;
    using RectTransform = platform::ui::RectTransform;

    explicit ShopUiKit(float k) : k(k) {}
    // k for the root canvas above `t` (1 on a 720-wide reference).
    static float ScaleFor(platform::Transform& t);

    float k;
    float S(float v) const { return v * k; }
    Vector2 S(Vector2 v) const { return v * k; }

    static platform::Transform* T(RectTransform& rt);
    // Anchored at `anchor` of the parent (pivot the same unless given), `pos` design units from it.
    RectTransform* Box(const std::string& name, platform::Transform* parent, Vector2 anchor, Vector2 pos,
                       Vector2 size) const;
    RectTransform* Box(const std::string& name, platform::Transform* parent, Vector2 anchor, Vector2 pivot,
                       Vector2 pos, Vector2 size) const;
    // Over the whole parent, with insets in design units.
    RectTransform* Full(const std::string& name, platform::Transform* parent, float left = 0, float right = 0,
                        float top = 0, float bottom = 0) const;
    platform::ui::Image* Fill(RectTransform& rt, const Color& color,
                              platform::ui::ImageShape shape = platform::ui::ImageShape::Rounded,
                              float radius = 18, bool catchesTouches = false) const;
    platform::ui::Text* Write(RectTransform& rt, const std::string& text, float size, const Color& color,
                              bool bold = false,
                              platform::ui::TextAlign align = platform::ui::TextAlign::Center) const;
    platform::ui::Text* Label(const std::string& name, platform::Transform* parent, Vector2 anchor,
                              Vector2 pos, Vector2 size, const std::string& text, float fontSize,
                              const Color& color, bool bold = false,
                              platform::ui::TextAlign align = platform::ui::TextAlign::Center) const;
    // A chunky button (shadow, face, caption) on an engine button.
    platform::ui::Button* Button(const std::string& name, platform::Transform* parent, Vector2 anchor,
                                 Vector2 pos, Vector2 size, const Color& face, const std::string& caption,
                                 float fontSize = 34) const;
    // A coin: rim and face.
    RectTransform* Coin(const std::string& name, platform::Transform* parent, Vector2 anchor, Vector2 pos,
                        float size) const;
    platform::ui::RawImage* Picture(const std::string& name, platform::Transform* parent) const;
};
