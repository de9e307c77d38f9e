#pragma once
#include <array>
#include <vector>

#include "fighters/IDamageable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace platform {
class Animator;
class GameObject;
class MeshRenderer;
class SphereCollider;
class WorldText;
}  // namespace platform
class Actor;
class Balista;
class CircleShape;
class GameManager;
class HealthBarBehaviour;
class Level;

// A castle with six level models (children 0..5). Owned, then neutral after the
// owner's death (StackCount -20, listed in Level::NeutralizedCastles) until captured.
class Castle : public platform::Component, public IDamageable {
public:
    // Upper bounds of the level bands (strictly greater moves up).
    static constexpr std::array<float, 5> LevelBounds{30, 70, 120, 180, 250};
    static constexpr float GrowthThreshold = 260;  // the level-6 model grows above this
    static constexpr float HeroPour = 1.5f, RivalPour = 2.75f;
    static constexpr float HeroNeutralPour = 1.0f, RivalNeutralPour = 2.75f;
    static constexpr float HitDamage = 2.0f;
    static constexpr float NeutralStackCount = -20.0f;
    static constexpr float PourInterval = 0.075f;

    platform::Ref<::Level> level;
    platform::Ref<::GameManager> GameManager;
    platform::Ref<platform::SphereCollider> ActiveCollider;
    // Still the dead fighter after its death, until the castle is captured.
    platform::Ref<Actor> ActorBelong;
    platform::Ref<::Balista> Balista;
    float StackCount = 0;
    int castleIndex = 0;
    int previousCastleIndex = 0;
    platform::Ref<platform::SphereCollider> Dropcollider;
    bool isActorInsideDropArea = false;
    platform::Ref<platform::GameObject> visualSprite;
    platform::Ref<CircleShape> visualSpriteShape, visualSpriteShape2;
    platform::Ref<platform::Animator> animator;
    bool StateChanging = false;
    platform::Ref<HealthBarBehaviour> StackBar;
    platform::Ref<platform::WorldText> lvl;
    platform::Event<> OnEnemiesChanged;
    std::array<platform::Vector3, 6> lossyScales{};
    std::vector<platform::Ref<platform::MeshRenderer>> castleMeshes;  // slot 1: owner colour
    std::vector<DamageableRef> DamageblesInRange;
    platform::Vector3 nextsize{1, 1, 1};
    platform::Ref<platform::GameObject> RebuildPopUp;

    platform::Transform& transform() const override;

    platform::Routine ILookForPoorDown();
    void calculate(bool isDamage);
    void EnableCastle(bool isdie);
    void OnChangeCastle();
    void GetDamage();
    bool IsOnScreen() const;
    IDamageable* SortListToClosestAngle(platform::Transform& Reference);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::EventHandle gameStartHandle_;
};
