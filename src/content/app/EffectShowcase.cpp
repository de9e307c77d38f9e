/*
 * Plays seven effect and sound pairs in an endless cycle, one pair per interval, with each effect
 * at a random spot around the origin.
 */
#include "content/app/EffectShowcase.h"

#include "battle_ui/AudioManager.h"
#include "battle_ui/ParticleManager.h"
#include "platform/core/Engine.h"

using namespace platform;

void EffectShowcase::Start() {
    // The component is passed as a parameter, not captured: the coroutine's frame keeps its
    // parameters, while captures would die with this temporary lambda.
    StartRoutine([](EffectShowcase* self) -> Routine {
        const ParticleType used[] = {ParticleType::FuseBomb,   ParticleType::HealthCollectable,
                                     ParticleType::itemPick,   ParticleType::SpeedCollectable,
                                     ParticleType::Smoke,      ParticleType::EmptyPopUp,
                                     ParticleType::ThrownBrick};
        const AudioType sounds[] = {AudioType::Balista,  AudioType::Powerup1, AudioType::Powerup1,
                                    AudioType::PowerUp2, AudioType::Balista,  AudioType::Stone,
                                    AudioType::StoneFall};
        // The wait comes before the first effect too. After index 6 it returns to 0, so both
        // arrays need seven entries.
        for (int i = 0;; i = (i + 1) % 7) {
            co_await Wait(self->interval);
            auto& rng = Random::Get();
            Vector3 at{rng.Range(-3.0f, 3.0f), 1.0f, rng.Range(-2.0f, 2.0f)};
            if (auto* pm = ParticleManager::Instance()) pm->SpawnParticle(used[i], at, self->lifetime);
            if (auto* am = AudioManager::Singleton) am->Play(sounds[i], false, 0, 1);
        }
    }(this));
}
