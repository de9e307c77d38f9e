#include "siege/Collectable.h"

#include "battle_ui/AudioManager.h"
#include "battle_ui/ParticleManager.h"
#include "fighters/Actor.h"
#include "fighters/Hero.h"
#include "platform/core/GameObject.h"
#include "platform/core/SimplePool.h"
#include "platform/tween/Tweens.h"
#include "session/stats/BattleStats.h"

using namespace platform;

namespace {
constexpr float kPickEffectSeconds = 2.0f;
}

Transform& Collectable::transform() const {
    return Component::transform();
}

AudioType Collectable::SoundOf(Collectabletype type) {
    switch (type) {
        case Collectabletype::Health:
            return AudioType::PowerUpHealth;
        case Collectabletype::SpeedUp:
            return AudioType::PowerUpSpeed;
        case Collectabletype::Shield:
            return AudioType::PowerUpShield;
        case Collectabletype::Adder:
            return AudioType::PowerUpAdder;
        case Collectabletype::Magnet:
            return AudioType::PowerUpMagnet;
    }
    return AudioType::None;
}

void Collectable::OnEnable() {
    // Out of the pool whole and ready to be picked, whatever happened to the last copy's shrink.
    isactive = true;
    transform().SetLocalScale(math::One);
}

void Collectable::OnDisable() {
    // Back in the pool: a shrink still running would leave the next copy at scale zero.
    shrink_.Kill();
}

void Collectable::ShrinkAway() {
    isactive = false;
    shrink_.Kill();
    Ref<Collectable> self(this);
    shrink_ = Tweens::Scale(transform(), 0.0f, ShrinkSeconds).OnComplete([self] {
        Collectable* c = self.get();
        if (!c) return;
        c->isactive = true;
        SimplePool::Despawn(&c->gameObject());
        c->transform().SetLocalScale(math::One);
    });
}

void Collectable::BlowUp(Actor& ACTOR) {
    if (auto* fx = ParticleManager::Instance())
        fx->SpawnParticle(ParticleType::itemPick, transform().position(), kPickEffectSeconds);
    if (AudioManager::Singleton && dynamic_cast<Hero*>(&ACTOR)) AudioManager::Singleton->Play(SoundOf(Ctype));
    // Release first: the spawner frees the spot and the count of this very item.
    platform::InlineFunction<void()> release = std::move(OnBlow);
    OnBlow = nullptr;
    ShrinkAway();
    if (release) release();
    BattleStats::Count(Stat::PowerUpTaken, dynamic_cast<Hero*>(&ACTOR) != nullptr);
    _OnCollect.Invoke(ACTOR);
    _OnCollect.Clear();
}
