#pragma once
#include <string>

#include "fighters/Gradient.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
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

    static constexpr float PulseScale = 1.4f, PulseSeconds = 0.4f, PulseBackDelay = 0.5f;
    static constexpr float FillSeconds = 0.15f;
    static constexpr float PowerPulseScale = 1.3f, PowerPulseSeconds = 0.5f;

    void SetHealth(float health, float maxHealth, bool anim);
    void SetPower(float value);
    void Init();

    // A number as the bar writes it: whole numbers without decimals, others as short as exact.
    static std::string NumberText(float value);

protected:
    void Awake() override;
    void Update() override;

private:
    // A frame drawn as a world bar does not follow its transform's scale; its size does.
    void FollowPulse(platform::GameObject* frame, platform::Vector2 restSize);
    platform::Vector2 outlineRestSize_{0, 0}, powerRestSize_{0, 0};
};
