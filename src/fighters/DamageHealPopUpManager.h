#pragma once
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"

namespace platform {
class Transform;
}

// Floating damage, heal and shield texts (pooled world texts).
class DamageHealPopUpManager : public platform::Component {
public:
    static DamageHealPopUpManager* Instance();
    static constexpr int PreloadedDamageTexts = 15;

    platform::Prefab DamegePopUpObj;
    platform::Prefab HealPopUpObj;

    void DamagePopUp(platform::Vector3 position, float damageAmount, float min, float max, bool isCrit);
    void HealPopUp(platform::Vector3 position, float HealAmount, platform::Transform* tr);
    void Shield(platform::Vector3 position);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline DamageHealPopUpManager* instance_ = nullptr;
};
