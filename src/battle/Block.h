#pragma once
#include "fighters/ICollectNotifier.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class BoxCollider;
class MeshRenderer;
class Rigidbody;
}  // namespace platform
class Actor;

// Where a brick is; each state but Flying is one registry (see Level.h).
enum class BlockState {
    Lying,     // Level::ActiveBlocks (in a pile, or dropped/landed)
    Carried,   // one Actor::BackStack
    Loaded,    // one Balista::Stack
    Flying,    // thrown, poured or fired: no registry
    Settling,  // dropped, body moving; also in ActiveBlocks until it rests
    Pooled,    // Level::PooledBlocks, inactive
};

// A brick.
class Block : public platform::Component, public ICollectNotifier {
public:
    static inline const platform::Vector3 CarriedScale{0.495f, 0.18f, 0.629f};
    static constexpr float JumpPower = 2, JumpSeconds = 0.3f;
    // A loose body this slow for this long has come to rest (or it sleeps).
    static constexpr float RestSpeed = 0.1f, RestSeconds = 0.2f;

    platform::Ref<platform::BoxCollider> collider;
    platform::Ref<platform::MeshRenderer> renderer;  // the brick's own material instance
    platform::Ref<platform::Rigidbody> rb;           // kinematic while lying or carried
    platform::Tween tween;
    platform::Tween ThrowTween;
    bool isBelongToHero = false;
    BlockState state = BlockState::Lying;

    platform::Transform& transform() const override;
    // One-shot: raised with the collector, then cleared.
    platform::Event<Actor&>& OnCollect() override { return _OnCollect; }

    void Collect(platform::Vector3 TargetMove, platform::Color color, float height, Actor& actor);
    void SetBackToLevelMat();
    // The colour the brick shows now (its material's colour times the renderer's tint).
    platform::Color CurrentColor() const;

    void OnCollisionEnter(const platform::Collision& collision) override;

protected:
    void Awake() override;
    void FixedUpdate() override;  // settling

private:
    platform::Event<Actor&> _OnCollect;
    float restSeconds_ = 0;  // how long the loose body has been still
};
