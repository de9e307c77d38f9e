#pragma once
#include "fighters/Gradient.h"
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace platform {
class GameObject;
class WorldBar;
class WorldText;
}  // namespace platform

// The bar above a fighter; castles use it as their brick bar.
class HealthBarBehaviour : public platform::Component {
public:
    ::Gradient gradient;
    platform::Ref<platform::WorldBar> fill;        // fill amount 0..1
    platform::Ref<platform::GameObject> outline;   // pulsed on damage
    platform::Ref<platform::WorldBar> fillPower;
    platform::Ref<platform::GameObject> outlinePower;
    bool isHealthTextAvaialble = true;
    platform::Ref<platform::WorldText> HealthText, NameText;
    bool isHealthColorActive = false;
    platform::Tween OutlineTween, FillTween;

    void SetHealth(float health, float maxHealth, bool anim);
    void SetPower(float value);
    void Init();

protected:
    void Update() override;
};
