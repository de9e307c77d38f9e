#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace platform {
class Animator;
class CapsuleCollider;
class GameObject;
class MeshRenderer;
class NavMeshObstacle;
class SphereCollider;
class WorldText;
}  // namespace platform
class Actor;
class Block;
class Castle;
class Level;

// A ballista tied to its owner's home castle: hidden until that castle reaches
// level 4, built by 20 bricks, then fires bricks at the biggest rival castle.
// The shot animation's event "Fire" (on `animator`) releases each shot.
class Balista : public platform::Component {
public:
    static constexpr int BuildBricks = 20;
    static constexpr int BricksAfterBuild = 10;
    static constexpr float AimSeconds = 2.0f;
    static constexpr float PourInterval = 0.075f;
    static constexpr float LoadSeconds = 0.5f;
    static constexpr float ShotSeconds = 1.0f;
    static constexpr float ShotJumpPower = 5;
    static constexpr float StackSpacing = 2.1f;  // times the owner's StackOffset
    static constexpr float EmptyPopUpHeight = 3;
    static constexpr const char* FireEvent = "Fire";

    int StackCount = 0;
    platform::Ref<Actor> ActorBelong;
    platform::Ref<platform::CapsuleCollider> ActualCollider;
    platform::Ref<platform::NavMeshObstacle> navmeshobs;
    platform::Ref<platform::SphereCollider> DropCollider;
    platform::Ref<platform::MeshRenderer> SkinnedRenderer;
    platform::Ref<platform::MeshRenderer> renderer, renderer2;
    platform::Ref<platform::GameObject> StackRig;
    bool isBelongToHero = false;
    bool isActorInsideDropArea = false;
    std::vector<platform::Ref<Block>> Stack;  // back() fires first
    // Room for `bricks` piled as shots, taken at load.
    void ReserveForBricks(size_t bricks);
    platform::Ref<Castle> ToCastle;
    platform::Ref<platform::GameObject> spritesTransform;
    float rotateSpeed = 1;  // radians per second
    platform::Ref<platform::Animator> animator;
    bool isShooting = false;
    bool isActiveted = false;
    bool isInitialized = false;
    std::vector<platform::Ref<platform::MeshRenderer>> renderers;  // ground markings; [0] the loading marker
    platform::Ref<platform::WorldText> tmp;                        // "<count>/20"
    platform::Ref<platform::GameObject> EmptyPopUp;

    void Initialize();
    // The colour copies Initialize paints, made ahead (the castle calls it at its start:
    // a ballista sleeps until its castle grows, and would make them mid-battle).
    void PrepareOwnMaterials();
    platform::Routine ILookForPoorDown();
    void Activate();
    platform::Routine CheckForFire();
    void Fire();
    void DeActivate();

    // The target by the rule of the per-frame step: the biggest castle of a living rival.
    Castle* ChooseTarget() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    ::Level* OwnerLevel() const;
    void ShowEmpty();
    void Launch(Block& brick, Castle& target);

    platform::EventHandle fireEventHandle_;
    platform::Ref<platform::Animator> fireEventSource_;
};
