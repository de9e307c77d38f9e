#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

// Floating damage, heal and shield texts (pooled world texts).
class DamageHealPopUpManager : public platform::Component {
public:
    static DamageHealPopUpManager* Instance();
    static constexpr int PreloadedDamageTexts = 15;
    static constexpr int PreloadedHealTexts = 4;  // a health power-up shows one for a second
    static constexpr const char* ShieldText = "Dodge";
    static inline const platform::Color DamageColor{1, 1, 1, 1};
    static inline const platform::Color CritColor{1, 0, 0, 1};
    static inline const platform::Color HealColor{0, 1, 0, 1};
    static constexpr float DamageSeconds = 1.0f, DamageFadeDelay = 0.2f, DamageFadeSeconds = 1.0f;
    static constexpr float HealRise = 0.5f, HealSeconds = 2.0f, HealFadeDelay = 0.5f, HealFadeSeconds = 2.0f;

    platform::Prefab DamegePopUpObj;
    platform::Prefab HealPopUpObj;

    void DamagePopUp(platform::Vector3 position, float damageAmount, float min, float max, bool isCrit);
    void HealPopUp(platform::Vector3 position, float HealAmount, platform::Transform* tr);
    void Shield(platform::Vector3 position);

    // Back to the pool with its tweens stopped and its look reset, so the next use starts clean.
    static void Despawn(platform::GameObject& popup);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // A text from the pool at `position`, reset; null without a template.
    platform::GameObject* Take(const platform::Prefab& prefab, platform::Vector3 position);
    void Float(platform::GameObject& popup, platform::Vector3 position, const std::string& text,
               platform::Color color);

    static inline DamageHealPopUpManager* instance_ = nullptr;
};
