/*
 * Turns particle types into named prefabs and hands them to the particle manager. Fill registers a
 * builder per type; the builder calls Build, which picks the colours and numbers, and AddBurst
 * puts them on a one-shot particle system. The ParticleType values, Fill's field table and Build's
 * cases have to stay in step.
 */
#include "content/app/EffectPrefabs.h"

#include <string>

#include "battle_ui/ParticleManager.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

namespace {

// Build fills this by position, so inserting or swapping a float silently shifts the numbers after
// it. Pairs such as size and sizeMax are the two ends of a range: a bullet's blood uses 0.25 to
// 0.45.
struct Look {
    Color start, end;
    float size, sizeMax, speed, speedMax, life, lifeMax, gravity, drag;
    int count;
    ParticleSystem::Shape shape;
    float radius, cone;
};

// The single burst is the only emission: rate is zero and looping is off, so an effect releases
// l.count particles at time 0 and then no more.
ParticleSystem* AddBurst(GameObject& g, const Look& l) {
    auto* ps = g.AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.1f;
    ps->rateOverTime = 0;
    ps->bursts = {{0.0f, l.count}};
    ps->startColor = l.start;
    ps->endColor = l.end;
    ps->startSize = l.size;
    ps->startSizeMax = l.sizeMax;
    ps->startSpeed = l.speed;
    ps->startSpeedMax = l.speedMax;
    ps->startLifetime = l.life;
    ps->startLifetimeMax = l.lifeMax;
    ps->gravityModifier = l.gravity;
    ps->drag = l.drag;
    ps->shape = l.shape;
    ps->shapeRadius = l.radius;
    ps->coneAngle = l.cone;
    ps->endSizeFactor = 0.2f;
    return ps;
}

using S = ParticleSystem::Shape;
// kDarkRed and kGreyOut are end colours with alpha 0, so particles fade out; the end colours
// written inline in Build do the same.
const Color kRed{0.86f, 0.1f, 0.12f, 1}, kDarkRed{0.45f, 0.02f, 0.05f, 0};
const Color kOrange{1.0f, 0.62f, 0.12f, 1}, kYellow{1.0f, 0.92f, 0.35f, 1};
const Color kGrey{0.55f, 0.55f, 0.58f, 0.9f}, kGreyOut{0.4f, 0.4f, 0.42f, 0};
const Color kGreen{0.3f, 0.95f, 0.4f, 1}, kCyan{0.35f, 0.85f, 1.0f, 1}, kWhite{1, 1, 1, 1};

// One factory per type: the main burst, plus a second layer where it helps the read.
void Build(ParticleType type, GameObject& root) {
    // There is no default: a type without a case would leave the root without a particle system.
    switch (type) {
        case ParticleType::BulletBload:
        case ParticleType::BullletHitPlayer:
            AddBurst(root,
                     {kRed, kDarkRed, 0.25f, 0.45f, 3, 6, 0.35f, 0.6f, 1.5f, 0.5f, 14, S::Sphere, 0.2f, 0});
            break;
        case ParticleType::DeathBload:
            AddBurst(root, {kRed, kDarkRed, 0.4f, 0.7f, 4, 8, 0.5f, 0.9f, 2, 0.5f, 30, S::Sphere, 0.4f, 0});
            break;
        case ParticleType::Soul:
            AddBurst(root, {Color(0.8f, 0.9f, 1, 0.9f), Color(0.8f, 0.9f, 1, 0), 0.5f, 0.8f, 1.5f, 2.5f, 1.2f,
                            1.6f, -0.3f, 0.2f, 10, S::Cone, 0.3f, 15});
            break;
        case ParticleType::FuseBomb:
        case ParticleType::LauncherGranade: {
            AddBurst(root, {kYellow, Color(1, 0.3f, 0.05f, 0), 0.8f, 1.4f, 6, 11, 0.35f, 0.6f, 0, 2, 36,
                            S::Sphere, 0.5f, 0});
            // The smoke is a child of the root, so it moves with the blast but keeps its own
            // settings. It lives up to 1.4 s against the blast's 0.6 s, so the caller's lifetime
            // must cover the smoke.
            auto* smoke = GameObject::Create("Smoke", &root.transform());
            AddBurst(*smoke,
                     {kGrey, kGreyOut, 1.0f, 1.8f, 1.5f, 3, 0.9f, 1.4f, -0.1f, 1, 16, S::Sphere, 0.8f, 0});
            break;
        }
        case ParticleType::BulletHitWall:
            AddBurst(root, {kGrey, kGreyOut, 0.25f, 0.4f, 2, 4, 0.3f, 0.5f, 1, 0.5f, 10, S::Cone, 0.1f, 40});
            break;
        case ParticleType::HealthCollectable:
            AddBurst(root, {kGreen, Color(0.3f, 0.95f, 0.4f, 0), 0.45f, 0.7f, 2, 3.5f, 0.7f, 1.0f, -0.5f,
                            0.5f, 18, S::Cone, 0.6f, 20});
            break;
        case ParticleType::itemPick:
            AddBurst(root, {kYellow, Color(1, 1, 1, 0), 0.35f, 0.6f, 4, 7, 0.35f, 0.55f, 0, 2, 22, S::Sphere,
                            0.3f, 0});
            break;
        case ParticleType::SpeedCollectable:
            AddBurst(root, {kCyan, Color(0.35f, 0.85f, 1, 0), 0.35f, 0.6f, 3, 6, 0.5f, 0.8f, 0, 1, 20,
                            S::Cone, 0.5f, 35});
            break;
        case ParticleType::MultiplyCollectable:
            AddBurst(root, {kOrange, Color(1, 0.6f, 0.1f, 0), 0.4f, 0.6f, 3, 5, 0.5f, 0.8f, -0.3f, 1, 18,
                            S::Cone, 0.4f, 30});
            break;
        case ParticleType::Smoke:
            AddBurst(root,
                     {kGrey, kGreyOut, 1.2f, 2.0f, 1, 2.5f, 1.2f, 1.8f, -0.15f, 0.8f, 20, S::Cone, 0.8f, 30});
            break;
        case ParticleType::EmptyPopUp:
            AddBurst(root, {kWhite, Color(1, 1, 1, 0), 0.5f, 0.8f, 3, 5, 0.25f, 0.4f, 0, 3, 12, S::Sphere,
                            0.2f, 0});
            break;
        case ParticleType::ThrownBrick:
            AddBurst(root, {kOrange, Color(0.6f, 0.3f, 0.1f, 0), 0.3f, 0.5f, 3, 6, 0.5f, 0.8f, 2, 0.3f, 16,
                            S::Sphere, 0.25f, 0});
            break;
    }
    // No self-removal here: a spawned effect lives for the lifetime its caller gives,
    // and one spawned without a lifetime is kept so the caller can play it again.
}

}  // namespace

void EffectPrefabs::Fill(ParticleManager& m) {
    // fields[i] receives the prefab of the ParticleType whose value is i, so this order must
    // follow the enum. A misplaced entry would still compile and show the wrong effect.
    Prefab* fields[] = {&m.BulletBload,      &m.DeathBload,          &m.Soul,
                        &m.FuseBomb,         &m.LauncherGranade,     &m.BulletHitWall,
                        &m.BullletHitPlayer, &m.HealthCollectable,   &m.itemPick,
                        &m.SpeedCollectable, &m.MultiplyCollectable, &m.Smoke,
                        &m.EmptyPopUp,       &m.ThrownBrick};
    for (int i = 0; i < 14; ++i) {
        auto type = static_cast<ParticleType>(i);
        std::string name = std::string("FX_") + ParticleTypeName(type);
        // A prefab already registered under this name is reused, so Fill can run again for another
        // manager.
        Prefab p = Prefab::Find(name);
        // The type is captured by value because the builder can run after this loop step has
        // ended.
        if (!p.valid()) p = Prefab::Register(name, [type](GameObject& root) { Build(type, root); });
        *fields[i] = p;
    }
    // Comes after the loop so that the manager builds its map with the fields already set.
    m.BuildMap();
}
