#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
namespace ui {
class Canvas;
class RectTransform;
}  // namespace ui
}  // namespace platform

// Keeps an interface element over a world point.
class AlignToMousePos : public platform::Component {
public:
    platform::Ref<platform::GameObject> reference;
    platform::Ref<platform::ui::Canvas> canvas;  // the one above when unset

protected:
    void Update() override;
};
