#pragma once
#include <array>
#include <map>
#include <vector>

#include "battle_ui/ParticleType.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"

namespace platform {
class ParticleSystem;
}

// Spawns one-shot effects by kind, optionally under a parent and with a lifetime.
// Where no rotation is given the effect takes its template's own rotation in world space.
// Without a lifetime an effect stays (callers show it again); with one it lives exactly
// that long and then goes back to the manager's copies of its template, to be shown
// again by a later spawn instead of being built anew.
class ParticleManager : public platform::Component {
public:
    platform::Prefab BulletBload, DeathBload, Soul, FuseBomb, LauncherGranade, BulletHitWall,
        BullletHitPlayer, HealthCollectable, itemPick, SpeedCollectable, MultiplyCollectable, Smoke,
        EmptyPopUp, ThrownBrick;
    std::map<int, platform::Prefab> ParticleObjects;
    // Copies of every template made at start, so the first effects of a battle are not
    // built in the middle of it.
    int PreloadPerKind = 0;

    // The one in the scene, or null.
    static ParticleManager* Instance();

    platform::GameObject* SpawnParticle(ParticleType type, const platform::Vector3& position);
    // Self: `position` is in the parent's space; World: as is; any other value spawns nothing.
    platform::GameObject* SpawnParticle(ParticleType type, const platform::Vector3& position,
                                        platform::Transform* parent, platform::Space space);
    platform::GameObject* SpawnParticle(ParticleType type, const platform::Vector3& position,
                                        const platform::Quaternion& rotation);
    platform::GameObject* SpawnParticle(ParticleType type, const platform::Vector3& position,
                                        const platform::Quaternion& rotation, platform::Transform* parent);
    platform::GameObject* SpawnParticle(ParticleType type, const platform::Vector3& position, float lifetime,
                                        const platform::Quaternion& rotation);
    platform::GameObject* SpawnParticle(ParticleType type, const platform::Vector3& position, float lifetime,
                                        const platform::Quaternion& rotation, platform::Transform* parent);
    platform::GameObject* SpawnParticle(ParticleType type, const platform::Vector3& position, float lifetime);
    platform::GameObject* SpawnParticle(ParticleType type, const platform::Vector3& position, float lifetime,
                                        bool returnFlag);
    platform::GameObject* SpawnParticle(ParticleType type, const platform::Vector3& position, float lifetime,
                                        platform::Transform* parent);

    // Fills ParticleObjects from the fourteen template fields.
    void BuildMap();

    // Copies of the type's template waiting to be shown again.
    int IdleCount(ParticleType type) const;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    static constexpr int kKinds = 14;
    struct Kind {
        platform::Prefab prefab;           // the template the copies below were made from
        platform::Quaternion ownRotation;  // the template's, read from its first copy
        std::vector<platform::Ref<platform::GameObject>> idle;
    };
    struct Timed {
        platform::Ref<platform::GameObject> effect;
        double until = 0;
        int kind = 0;
    };

    const platform::Prefab* Template(ParticleType type) const;
    // A copy of the type's template under `parent`, still to be placed; reused ones are
    // inactive with their particles started over, new ones carry the template's pose.
    platform::GameObject* Take(ParticleType type, platform::Transform* parent, bool& reused,
                               platform::Quaternion& own);
    platform::GameObject* Show(platform::GameObject* g, bool reused);
    void Expire(platform::GameObject* g, ParticleType type, float lifetime);
    void Return(platform::GameObject& g, int kind);
    platform::GameObject* MakeCopy(Kind& k, platform::Transform* parent);

    std::array<Kind, kKinds> kinds_;
    std::vector<Timed> timed_;  // shown with a lifetime, oldest first
    platform::GameObject* SpawnKeepRotation(ParticleType type, const platform::Vector3& worldPosition,
                                            platform::Transform* parent);
    platform::GameObject* SpawnRotated(ParticleType type, const platform::Vector3& position,
                                       const platform::Quaternion& rotation, platform::Transform* parent);
};
