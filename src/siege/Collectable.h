#pragma once
#include <functional>

#include "battle_ui/ParticleType.h"
#include "fighters/ICollectNotifier.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "siege/Collectabletype.h"

class Actor;

// A power-up lying at a spawn point (pooled through SimplePool).
class Collectable : public platform::Component, public ICollectNotifier {
public:
    Collectabletype Ctype = Collectabletype::Health;
    ::ParticleType particleType = ::ParticleType::itemPick;
    std::function<void()> OnBlow;  // release action set by the spawner
    bool isactive = true;
    platform::Event<Actor&> _OnCollect;

    static constexpr float ShrinkSeconds = 0.2f;

    platform::Transform& transform() const override;
    platform::Event<Actor&>& OnCollect() override { return _OnCollect; }

    void BlowUp(Actor& ACTOR);
};
