#pragma once
#include <functional>

#include "battle_ui/AudioType.h"
#include "battle_ui/ParticleType.h"
#include "fighters/ICollectNotifier.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/InlineFunction.h"
#include "platform/tween/Tween.h"
#include "siege/Collectabletype.h"

class Actor;

// A power-up lying at a spawn point (pooled through SimplePool).
class Collectable : public platform::Component, public ICollectNotifier {
public:
    Collectabletype Ctype = Collectabletype::Health;
    ::ParticleType particleType = ::ParticleType::itemPick;
    platform::InlineFunction<void()> OnBlow;  // release action set by the spawner, run once
    bool isactive = true;
    platform::Event<Actor&> _OnCollect;

    static constexpr float ShrinkSeconds = 0.2f;

    platform::Transform& transform() const override;
    platform::Event<Actor&>& OnCollect() override { return _OnCollect; }

    // Picked up by a fighter: effect, release, shrink back into the pool, listeners told.
    void BlowUp(Actor& ACTOR);
    // Not picked: shrinks back into the pool (isactive clear meanwhile), nobody told.
    void ShrinkAway();

    // The pick-up sound of each kind.
    static AudioType SoundOf(Collectabletype type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Tween shrink_;
};
