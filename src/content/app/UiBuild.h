#pragma once
#include <functional>
#include <string>

#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
namespace ui {
class Button;
class Image;
class Text;
class RectTransform;
}  // namespace ui
}  // namespace platform

// Small builders for the shell's screens.
class UiBuild {
public:
    // A root canvas covering the screen.
    static platform::GameObject* Canvas(const std::string& name, int sortingOrder,
                                        platform::Transform* parent = nullptr);
    // A full-screen image under `parent`.
    static platform::ui::Image* FullImage(platform::GameObject& parent, const std::string& name,
                                          const platform::Color& color);
    // A text box centred at `pos` (canvas units from the parent's centre).
    static platform::ui::Text* Label(platform::GameObject& parent, const std::string& name,
                                     const std::string& text, platform::Vector2 pos, platform::Vector2 size,
                                     float fontSize);
    static platform::ui::Button* Button(platform::GameObject& parent, const std::string& name,
                                        const std::string& label, platform::Vector2 pos,
                                        platform::Vector2 size, const platform::Color& color,
                                        std::function<void()> onClick);
};
