#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
namespace ui {
class Image;
}
}  // namespace platform

// Keeps an on-screen pointer toward a world target.
class QuestPointer : public platform::Component {
public:
    platform::Ref<platform::ui::Image> img;
    platform::Ref<platform::GameObject> Target;

protected:
    void Update() override;
};
