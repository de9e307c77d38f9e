#include "battle_ui/ParticleManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

ParticleManager* ParticleManager::Instance() {
    return FindObjectOfType<ParticleManager>();
}

void ParticleManager::Awake() {
    BuildMap();
}

void ParticleManager::BuildMap() {
    const Prefab* fields[] = {&BulletBload,      &DeathBload,          &Soul,
                              &FuseBomb,         &LauncherGranade,     &BulletHitWall,
                              &BullletHitPlayer, &HealthCollectable,   &itemPick,
                              &SpeedCollectable, &MultiplyCollectable, &Smoke,
                              &EmptyPopUp,       &ThrownBrick};
    ParticleObjects.clear();
    for (int i = 0; i < 14; ++i) ParticleObjects[i] = *fields[i];
}

const Prefab* ParticleManager::Template(ParticleType type) const {
    auto it = ParticleObjects.find(static_cast<int>(type));
    if (it == ParticleObjects.end() || !it->second.valid()) {
        log::Warn(Str("ParticleManager: no effect for ", ParticleTypeName(type)));
        return nullptr;
    }
    return &it->second;
}

GameObject* ParticleManager::SpawnKeepRotation(ParticleType type, const Vector3& worldPosition,
                                               Transform* parent) {
    const Prefab* t = Template(type);
    if (!t) return nullptr;
    GameObject* g = Instantiate(*t, parent);
    if (!g) return nullptr;
    // Instantiate keeps the template's pose local to the parent; the effect should face
    // the way its template does in the world, whatever the parent's rotation.
    Transform& tr = g->transform();
    const Quaternion own = tr.localRotation();
    tr.SetRotation(own);
    tr.SetPosition(worldPosition);
    return g;
}

GameObject* ParticleManager::SpawnRotated(ParticleType type, const Vector3& position,
                                          const Quaternion& rotation, Transform* parent) {
    const Prefab* t = Template(type);
    return t ? Instantiate(*t, position, rotation, parent) : nullptr;
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position) {
    return SpawnKeepRotation(type, position, nullptr);
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, Transform* parent,
                                           Space space) {
    Vector3 world;
    if (space == Space::Self)
        world = parent ? parent->TransformPoint(position) : position;
    else if (space == Space::World)
        world = position;
    else
        return nullptr;
    return SpawnKeepRotation(type, world, parent);
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position,
                                           const Quaternion& rotation) {
    return SpawnRotated(type, position, rotation, nullptr);
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position,
                                           const Quaternion& rotation, Transform* parent) {
    return SpawnRotated(type, position, rotation, parent);
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, float lifetime,
                                           const Quaternion& rotation) {
    GameObject* g = SpawnRotated(type, position, rotation, nullptr);
    if (g) Destroy(g, lifetime);
    return g;
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, float lifetime,
                                           const Quaternion& rotation, Transform* parent) {
    GameObject* g = SpawnRotated(type, position, rotation, parent);
    if (g) Destroy(g, lifetime);
    return g;
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, float lifetime) {
    GameObject* g = SpawnKeepRotation(type, position, nullptr);
    if (g) Destroy(g, lifetime);
    return g;
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, float lifetime, bool) {
    return SpawnParticle(type, position, lifetime);
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, float lifetime,
                                           Transform* parent) {
    GameObject* g = SpawnKeepRotation(type, position, parent);
    if (g) Destroy(g, lifetime);
    return g;
}
