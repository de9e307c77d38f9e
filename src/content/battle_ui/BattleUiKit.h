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
class RectTransform;
}  // namespace ui
}  // namespace platform
class ButtonBase;

// Small builders for the battle screens, in canvas units of the 1080 x 1920 reference.
// Nothing drawn here takes touches unless it is a control, so the joystick below the
// overlay keeps every touch the HUD does not need.
class BattleUiKit {
public:
    using Vector2 = platform::Vector2;
    using Color = platform::Color;

    // A root canvas covering the screen.
    static platform::GameObject* Canvas(const std::string& name, int sortingOrder,
                                        platform::Transform* parent);
    // A box anchored at `anchor` of its parent (0..1 each way), pivot at the same point
    // unless given, `pos` canvas units from the anchor.
    static platform::ui::RectTransform* Box(const std::string& name, platform::Transform* parent,
                                            Vector2 anchor, Vector2 pos, Vector2 size);
    static platform::ui::RectTransform* Box(const std::string& name, platform::Transform* parent,
                                            Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size);
    // A box over the whole parent.
    static platform::ui::RectTransform* Full(const std::string& name, platform::Transform* parent);
    static platform::ui::Image* Fill(platform::ui::RectTransform& rt, const Color& color,
                                     platform::ui::ImageShape shape = platform::ui::ImageShape::Rounded,
                                     float radius = 24, bool catchesTouches = false);
    // A text over the whole of `rt`.
    static platform::ui::Text* Write(platform::ui::RectTransform& rt, const std::string& text, float size,
                                     const Color& color, bool bold = false,
                                     platform::ui::TextAlign align = platform::ui::TextAlign::Center);
    // A text box of its own.
    static platform::ui::Text* Label(const std::string& name, platform::Transform* parent, Vector2 anchor,
                                     Vector2 pos, Vector2 size, const std::string& text, float fontSize,
                                     const Color& color, bool bold = false,
                                     platform::ui::TextAlign align = platform::ui::TextAlign::Center);
    // A chunky game button: drop shadow, face, caption; it shrinks when pressed (ButtonBase).
    static ButtonBase* Button(const std::string& name, platform::Transform* parent, Vector2 anchor,
                              Vector2 pos, Vector2 size, const Color& face, const std::string& caption,
                              float fontSize = 60);
    // The same look on an engine button (for the components that want one).
    static platform::ui::Button* EngineButton(const std::string& name, platform::Transform* parent,
                                              Vector2 anchor, Vector2 pos, Vector2 size, const Color& face,
                                              const std::string& caption, float fontSize = 60);
    // A coloured ribbon with a drop shadow carrying `title`, centred at `pos` from `anchor`.
    static platform::ui::RectTransform* Ribbon(const std::string& name, platform::Transform* parent,
                                               Vector2 anchor, Vector2 pos, Vector2 size, const Color& face,
                                               const std::string& title, float fontSize = 92);
    // A panel with a coloured ribbon across its top carrying `title`.
    static platform::ui::RectTransform* Card(const std::string& name, platform::Transform* parent,
                                             Vector2 pos, Vector2 size, const Color& ribbon,
                                             const std::string& title);

    static platform::Transform* T(platform::ui::RectTransform& rt);
};
