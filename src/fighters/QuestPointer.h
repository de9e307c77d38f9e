#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
namespace ui {
class Image;
}
}  // namespace platform
class Hero;

// Keeps an on-screen pointer toward a world target.
class QuestPointer : public platform::Component {
public:
    platform::Ref<platform::ui::Image> img;
    platform::Ref<platform::GameObject> Target;
    platform::Ref<::Hero> hero;  // the scene's hero when unset

    // Where the pointer goes for the target's screen point (pixels, bottom-left origin), given
    // whether the target lies below the hero, the image's size and the screen's.
    static platform::Vector2 Place(platform::Vector2 screenPoint, bool belowHero, platform::Vector2 imageSize,
                                   platform::Vector2 screenSize);

protected:
    void Update() override;
};
