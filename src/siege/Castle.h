#pragma once
#include <array>
#include <string>
#include <vector>

#include "fighters/IDamageable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class Animator;
class GameObject;
class MeshRenderer;
class SphereCollider;
class Transform;
class WorldText;
}  // namespace platform
class Actor;
class Archer;
class Balista;
class CircleShape;
class Enemy;
class GameManager;
class HealthBarBehaviour;
class Level;

// A castle with six level models (children 0..5). Owned, then neutral after the
// owner's death (StackCount -20, listed in Level::NeutralizedCastles) until captured.
//
// Scene layout the castle reads (the scene builder makes it): each level model has
//   child 0  the range object, a sphere collider on it (radius x world scale x = range);
//   child 1  the drop zone, a sphere collider on it;
//   child 2  the anchor the fill bar sits over;
// plus a box collider bounding the model (IsOnScreen) and an Animator with a "Change"
// state (played on the model that is being left). The archers stand inside the models.
class Castle : public platform::Component, public IDamageable {
public:
    // Upper bounds of the level bands (strictly greater moves up).
    static constexpr std::array<float, 5> LevelBounds{30, 70, 120, 180, 250};
    static constexpr float GrowthThreshold = 260;  // the level-6 model grows above this
    static constexpr float GrowthStep = 0.4f;      // per pour, or back per hit
    static constexpr float HeroPour = 1.5f, RivalPour = 2.75f;
    static constexpr float HeroNeutralPour = 1.0f, RivalNeutralPour = 2.75f;
    static constexpr float HitDamage = 2.0f;
    static constexpr float NeutralStackCount = -20.0f;
    static constexpr float PourInterval = 0.075f;
    static constexpr float SwapSeconds = 0.5f;   // old model hidden this long after a change
    static constexpr float RingSeconds = 0.3f;   // rings and ring holder follow the range
    static constexpr int LevelCount = 6;

    // One row of the level table: what the bar and label show for a fill count.
    struct Band {
        int castleIndex = 0;  // 0..5
        const char* label = "1";
        float barValue = 0, barMax = 30;
        bool pulse = true;
    };
    static Band LevelBand(float stackCount);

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
    // The six level models; children 0..5 of the castle when the builder leaves it empty.
    std::vector<platform::Ref<platform::GameObject>> levelModels;

    platform::Transform& transform() const override;

    platform::Routine ILookForPoorDown();
    void calculate(bool isDamage);
    void EnableCastle(bool isdie);
    void OnChangeCastle();
    void GetDamage();
    bool IsOnScreen() const;
    IDamageable* SortListToClosestAngle(platform::Transform& Reference);

    // The level model 0..5, or null.
    platform::GameObject* LevelModel(int index) const;
    // Its child 0 (range), 1 (drop zone) or 2 (bar anchor), or null.
    platform::Transform* ModelPart(int index, int child) const;
    // World scale the level-6 range object started with; hits never shrink it below.
    platform::Vector3 RecordedRangeScale(int index) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnBattleStart();
    void PourOne(Actor& owner);
    void UpdateRanking();
    platform::Vector3 NextSizeFor(platform::Transform& rangeObject);
    void SizeRings(float radius, bool animated);
    void ShowModel(int index, bool show);
    void PopModel(int index);
    void Raise();
    // A neutral castle taken over: it shows and sounds the change of hands.
    void AnnounceCapture(Actor& captor);

    platform::EventHandle gameStartHandle_;
    std::array<platform::Vector3, 6> rangeScales_{};
    std::array<platform::Vector3, 6> modelLocalScales_{};
    std::array<platform::Vector3, 6> meshLocalScales_{};
    platform::Tween spriteTween_;
    bool neutral_ = false;
    std::vector<Enemy*> rankingScratch_;
    std::vector<Archer*> archersScratch_;  // room for all its archers, taken at start  // neutral since the start or the owner's death, until captured
};
