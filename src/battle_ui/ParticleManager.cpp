/*
 * Hands out effect objects by particle type and recycles the ones shown with a lifetime. A spawn
 * goes through Take, which pops an idle copy or instantiates the template; the copy is then
 * placed, and Show switches a reused one on last. Timed spawns are also listed by Expire, and
 * LateUpdate passes those past their time to Return, which parks them inactive in the idle list
 * Take draws from. Awake fills ParticleObjects through BuildMap; a type without a valid entry
 * there spawns nothing and gives null.
 */
#include "battle_ui/ParticleManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

namespace {
// Kept across calls so restarting a reused effect's systems takes no new list (per
// thread: the balance lab runs engines side by side).
thread_local std::vector<ParticleSystem*> systemsScratch;
}  // namespace

// Searches the scene on each call; nothing is remembered here.
ParticleManager* ParticleManager::Instance() {
    return FindObjectOfType<ParticleManager>();
}

void ParticleManager::Awake() {
    BuildMap();
    timed_.reserve(32);
}

void ParticleManager::Start() {
    // With no preloading asked for, Take makes the copies on demand instead.
    if (PreloadPerKind <= 0) return;
    for (int i = 0; i < kKinds; ++i) {
        const Prefab* t = Template(static_cast<ParticleType>(i));
        if (!t) continue;
        Kind& k = kinds_[static_cast<size_t>(i)];
        // A spawn made before Start may have set up this kind already; its record is then kept,
        // idle copies included.
        if (!(k.prefab == *t)) k = Kind{*t, {}, {}};
        // Room for twice the preload, so extra copies made while those are out can come back
        // without the list growing: 3 preloaded leave room for 6.
        k.idle.reserve(static_cast<size_t>(PreloadPerKind) * 2);
        for (int n = 0; n < PreloadPerKind; ++n)
            if (GameObject* g = MakeCopy(k, &transform())) {
                g->SetActive(false);
                k.idle.emplace_back(g);
            }
    }
}

// Removes finished entries in place: survivors slide down over the gaps in their old order and the
// tail is cut off at the end. With A, B, C listed and only B due, C moves from slot 2 to slot 1
// and the size becomes 2.
void ParticleManager::LateUpdate() {
    const double now = GameTime().timeAsDouble();
    size_t kept = 0;
    for (size_t i = 0; i < timed_.size(); ++i) {
        GameObject* g = timed_[i].effect.get();
        if (!g || g->IsDestroyRequested()) continue;  // went with its parent
        if (now >= timed_[i].until) {
            Return(*g, timed_[i].kind);
            continue;
        }
        // Skipped while nothing has been removed yet, so an entry is not moved onto itself.
        if (kept != i) timed_[kept] = std::move(timed_[i]);
        ++kept;
    }
    timed_.resize(kept);
}

// Entries can outlive their objects, so dead ones are left out of the count. A type outside the
// table gives 0.
int ParticleManager::IdleCount(ParticleType type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kKinds) return 0;
    int n = 0;
    for (const auto& r : kinds_[static_cast<size_t>(i)].idle)
        if (r && !r->IsDestroyRequested()) ++n;
    return n;
}

GameObject* ParticleManager::MakeCopy(Kind& k, Transform* parent) {
    GameObject* g = Instantiate(k.prefab, parent);
    // Must be read here, before a spawn turns the copy to its rotation in the world.
    if (g) k.ownRotation = g->transform().localRotation();
    return g;
}

GameObject* ParticleManager::Take(ParticleType type, Transform* parent, bool& reused, Quaternion& own) {
    reused = false;
    const Prefab* t = Template(type);
    if (!t) return nullptr;
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kKinds) {
        // A number outside the table: shown as asked, never kept.
        GameObject* g = Instantiate(*t, parent);
        if (g) own = g->transform().localRotation();
        return g;
    }
    Kind& k = kinds_[static_cast<size_t>(i)];
    // Right for a reused copy; a new one sets it again below, since the rotation is unknown until
    // the kind's first copy exists.
    own = k.ownRotation;
    if (!(k.prefab == *t)) {
        // The map was given another template: copies of the old one are not shown again.
        for (auto& r : k.idle)
            if (GameObject* old = r.get()) Destroy(old);
        k.idle.clear();
        k.prefab = *t;
    }
    while (!k.idle.empty()) {
        Ref<GameObject> r = std::move(k.idle.back());
        k.idle.pop_back();
        GameObject* g = r.get();
        if (!g || g->IsDestroyRequested()) continue;
        // Whatever pose the last showing left is overwritten: both callers set world position and
        // rotation after this.
        if (g->transform().parent() != parent) g->transform().SetParent(parent, false);
        // Nothing of its last showing carries over: the bursts start again from zero.
        g->GetComponentsInChildren<ParticleSystem>(systemsScratch, true);
        for (ParticleSystem* ps : systemsScratch) {
            ps->Stop(true);
            if (ps->playOnAwake) ps->Play();
        }
        // Emptied so that no raw pointers stay behind after the call; the vector keeps its
        // capacity.
        systemsScratch.clear();
        reused = true;
        return g;
    }
    GameObject* g = MakeCopy(k, parent);
    own = k.ownRotation;
    return g;
}

// Called after placing, so a reused copy does not become active at its previous spot.
GameObject* ParticleManager::Show(GameObject* g, bool reused) {
    if (g && reused) g->SetActive(true);
    return g;
}

// A negative lifetime counts as 0, which ends the effect at the next LateUpdate. One spawned at
// 10.0 for 2.5 goes back in the first LateUpdate at or after 12.5.
void ParticleManager::Expire(GameObject* g, ParticleType type, float lifetime) {
    if (!g) return;
    timed_.push_back({g, GameTime().timeAsDouble() + std::max(0.0f, lifetime), static_cast<int>(type)});
}

void ParticleManager::Return(GameObject& g, int kind) {
    // Such an effect was instantiated without a kind to return to, so it can only be destroyed.
    if (kind < 0 || kind >= kKinds) {
        Destroy(&g);
        return;
    }
    Kind& k = kinds_[static_cast<size_t>(kind)];
    const Prefab* t = Template(static_cast<ParticleType>(kind));
    if (!t || !(k.prefab == *t)) {
        Destroy(&g);  // its template is no longer in use
        return;
    }
    // Idle copies must be inactive, as Show is what switches a reused one on.
    g.SetActive(false);
    // Kept under the manager, so nothing of the effect stays under the fighter or castle
    // it was shown on.
    if (g.transform().parent() != &transform()) g.transform().SetParent(&transform(), false);
    k.idle.emplace_back(&g);
}

void ParticleManager::BuildMap() {
    // The order matters: a field's position is the type number it answers to, so Soul, third in
    // the list, serves type 2.
    const Prefab* fields[] = {&BulletBload,      &DeathBload,          &Soul,
                              &FuseBomb,         &LauncherGranade,     &BulletHitWall,
                              &BullletHitPlayer, &HealthCollectable,   &itemPick,
                              &SpeedCollectable, &MultiplyCollectable, &Smoke,
                              &EmptyPopUp,       &ThrownBrick};
    ParticleObjects.clear();
    for (int i = 0; i < 14; ++i) ParticleObjects[i] = *fields[i];
}

// The pointer leads into ParticleObjects and is dead once BuildMap clears the map, so it is not to
// be stored.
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
    bool reused = false;
    Quaternion own;
    GameObject* g = Take(type, parent, reused, own);
    if (!g) return nullptr;
    // A copy keeps the template's pose local to the parent; the effect should face
    // the way its template does in the world, whatever the parent's rotation.
    Transform& tr = g->transform();
    tr.SetRotation(own);
    tr.SetPosition(worldPosition);
    return Show(g, reused);
}

GameObject* ParticleManager::SpawnRotated(ParticleType type, const Vector3& position,
                                          const Quaternion& rotation, Transform* parent) {
    bool reused = false;
    Quaternion own;
    GameObject* g = Take(type, parent, reused, own);
    if (!g) return nullptr;
    g->transform().SetPositionAndRotation(position, rotation);
    return Show(g, reused);
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position) {
    return SpawnKeepRotation(type, position, nullptr);
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, Transform* parent,
                                           Space space) {
    Vector3 world;
    // Self without a parent has no space to convert from, so the position is then taken as world.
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
    // A failed spawn is null here, which Expire ignores and the caller receives.
    Expire(g, type, lifetime);
    return g;
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, float lifetime,
                                           const Quaternion& rotation, Transform* parent) {
    GameObject* g = SpawnRotated(type, position, rotation, parent);
    Expire(g, type, lifetime);
    return g;
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, float lifetime) {
    GameObject* g = SpawnKeepRotation(type, position, nullptr);
    Expire(g, type, lifetime);
    return g;
}

GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, float lifetime, bool) {
    return SpawnParticle(type, position, lifetime);
}

// The parent holds the effect only while it shows, as Return moves it under the manager. If the
// parent is destroyed first, LateUpdate just drops the entry.
GameObject* ParticleManager::SpawnParticle(ParticleType type, const Vector3& position, float lifetime,
                                           Transform* parent) {
    GameObject* g = SpawnKeepRotation(type, position, parent);
    Expire(g, type, lifetime);
    return g;
}
