#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "fighters/IDamageable.h"
#include "platform/anim/IAnimationEventReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace platform {
class Animator;
class GameObject;
class Material;
class MeshRenderer;
}  // namespace platform
class Actor;
class BowWeapon;
class Castle;

// An archer figure on a castle; its animation events draw, fire and put back the arrow.
class Archer : public platform::Component, public platform::IAnimationEventReceiver {
public:
    static constexpr float TurnRate = 20;  // slerp factor per second towards the target
    static constexpr const char* DrawEvent = "DrawArrowFake";
    static constexpr const char* FireEvent = "ArrowAnimEvent";
    static constexpr const char* PlaceBackEvent = "PlaceBackArrow";

    // Finds a material resource by name ("Mats/skin_3"); set by whoever owns the
    // materials (the content layer). Unset or null: the costume stays as it is.
    static inline std::function<std::shared_ptr<platform::Material>(std::string_view)> MaterialResolver;

    platform::Ref<platform::Animator> animator;  // bool "Fire" runs the shooting loop
    platform::Ref<BowWeapon> weapon;
    DamageableRef TargetedEnemy;
    platform::Ref<platform::MeshRenderer> skin;  // slot 0 owner colour, slot 1 owner costume
    platform::Ref<platform::MeshRenderer> quivierMesh, arrowMesh;
    platform::Vector3 LastTargetPos{0, 0, 0}, LastTargetForward{0, 0, 1};
    platform::Ref<platform::GameObject> Hatrig;

    void SetCostumeAndHat();
    void RemoveHat();
    // Makes the body's and the default hat's own colour materials now (at load), so
    // colouring the archer when it first appears or changes hands copies nothing.
    void PrepareOwnMaterials();
    void ReassignEnemy();
    IDamageable* ReassignClosestEnemy();
    // Animation events.
    void DrawArrowFake();
    void ArrowAnimEvent();
    void PlaceBackArrow();
    void OnAnimationEvent(const std::string& name) override;

    // The castle this archer defends (found above it).
    Castle* castle() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void WearCostume(const Actor& owner);
    void WearHat(int hatId, const platform::Color& color);

    platform::EventHandle enemiesChangedHandle_;
    platform::Ref<Castle> castle_;
    platform::Ref<Castle> enemiesSource_;
    platform::EventHandle animEventHandle_;
    platform::Ref<platform::Animator> animEventSource_;
};
