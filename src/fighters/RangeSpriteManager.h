#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

// Attack range ground marker: follows its target, 0.1 above it.
class RangeSpriteManager : public platform::Component {
public:
    static constexpr float Lift = 0.1f;
    platform::Ref<platform::GameObject> Target;

protected:
    void Update() override;
};
