/*
 * Describes a bomb that needs no outside call: its fuse starts in Awake and ends in Explode, which
 * removes the object. The public fields set the blast and the glow.
 */
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class Collider;
class GameObject;
class MeshRenderer;
}  // namespace platform
class AudioManager;

// A timed bomb: lights after 1 s, glows for 3 s, then blows nearby bodies away (no damage).
class FuseBomb : public platform::Component {
public:
    // LightSeconds and GlowSeconds run one after the other; EffectSeconds is passed to the blast's
    // particle effect.
    static constexpr float LightSeconds = 1, GlowSeconds = 3, EffectSeconds = 2;
    static constexpr float UpwardsModifier = 10;

    platform::Ref<::AudioManager> AudioManager;
    platform::Ref<platform::GameObject> domb;
    platform::Ref<platform::GameObject> ring;
    float radius = 5;
    float powerForce = 500;
    float damagetoPlayer = 0;
    platform::Color EmissionBlowColor{1, 0.3f, 0.1f, 1};
    platform::Ref<platform::Collider> Collider;
    platform::Ref<platform::MeshRenderer> MeshRenderer;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine Fuse();
    void Explode();

    // Kept so that it can be stopped before the material it writes to goes away.
    platform::Tween glowTween_;
};
