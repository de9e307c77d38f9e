#pragma once
#include <map>

#include "battle_ui/ParticleType.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"

// Spawns one-shot effects by kind, optionally under a parent and with a lifetime.
// Where no rotation is given the effect takes its template's own rotation in world space.
// Without a lifetime an effect stays (callers show it again); with one it lives exactly that long.
class ParticleManager : public platform::Component {
public:
    platform::Prefab BulletBload, DeathBload, Soul, FuseBomb, LauncherGranade, BulletHitWall,
        BullletHitPlayer, HealthCollectable, itemPick, SpeedCollectable, MultiplyCollectable, Smoke,
        EmptyPopUp, ThrownBrick;
    std::map<int, platform::Prefab> ParticleObjects;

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

protected:
    void Awake() override;

private:
    const platform::Prefab* Template(ParticleType type) const;
    platform::GameObject* SpawnKeepRotation(ParticleType type, const platform::Vector3& worldPosition,
                                            platform::Transform* parent);
    platform::GameObject* SpawnRotated(ParticleType type, const platform::Vector3& position,
                                       const platform::Quaternion& rotation, platform::Transform* parent);
};
