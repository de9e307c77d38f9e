/*
 * Checks how particle effects are spawned, placed, timed out and reused, plus two small helpers
 * that work on effects. The manager tests spawn through the overloads of SpawnParticle, step the
 * test world's clock and then look at the returned object. An effect whose lifetime has run out is
 * not expected to be destroyed but to lie idle for the next spawn of its kind, so the tests ask
 * whether it is shown and how many idle copies are counted. One fixture uses a bare template to
 * isolate placement and timing, the other uses the real templates to watch the particles
 * themselves.
 */
#include <gtest/gtest.h>

#include "battle_ui/FructuredParticleManager.h"
#include "battle_ui/ParticleManager.h"
#include "battle_ui/SelfDestroyAnimComponent.h"
#include "content/app/EffectPrefabs.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Both filled kinds share one template that has a 90 degree turn and nothing to emit, so only
// placement, rotation and lifetime are under test here.
class Effects : public ::testing::Test {
protected:
    Effects() {
        fx = Prefab("TestEffect", [](GameObject& root) {
            root.transform().SetLocalRotation(math::Euler(0, 90, 0));  // the template's own rotation
        });
        manager = world.Create("ParticleManager")->AddComponent<ParticleManager>();
        manager->FuseBomb = fx;
        manager->Smoke = fx;
        // Comes after the template fields are set, because the tests read the numbered table
        // straight after construction, before any step.
        manager->BuildMap();
    }
    test::TestWorld world;
    Prefab fx;
    ParticleManager* manager;
};

// In the scene: a timed effect that has run its time is back with the manager, unseen.
bool Shown(const Ref<GameObject>& g) {
    // The handle is tested first: it turns false once its object is destroyed, so a destroyed
    // effect also counts as not shown.
    return g && g->activeInHierarchy();
}

}  // namespace

TEST_F(Effects, TheMapCoversEveryTypeByNumber) {
    // The table is indexed by the number of the particle type. Slots 3 and 11 are the two kinds
    // the fixture filled; an unfilled kind such as 0 keeps its slot with an invalid prefab, so
    // later numbers do not shift.
    ASSERT_EQ(manager->ParticleObjects.size(), 14u);
    EXPECT_EQ(manager->ParticleObjects[3], fx);
    EXPECT_EQ(manager->ParticleObjects[11], fx);
    EXPECT_FALSE(manager->ParticleObjects[0].valid());
    EXPECT_EQ(manager->SpawnParticle(ParticleType::BulletBload, Vector3(0)),
              nullptr);  // no template: nothing
}

TEST_F(Effects, AnEffectWithALifetimeIsGoneWhenItEnds) {
    Ref<GameObject> timed = manager->SpawnParticle(ParticleType::FuseBomb, Vector3(1, 2, 3), 3.0f);
    Ref<GameObject> kept = manager->SpawnParticle(ParticleType::FuseBomb, Vector3(0));
    ASSERT_TRUE(timed);
    // 2.9 seconds, then 3.1 in total, fall on either side of the 3 second lifetime with a margin
    // for frame rounding.
    world.StepSeconds(2.9);
    EXPECT_TRUE(Shown(timed));
    world.StepSeconds(0.2);
    EXPECT_FALSE(Shown(timed));
    // Only the timed copy has come back. The other was spawned while the first was still out, so
    // it is a separate object and is not counted.
    EXPECT_EQ(manager->IdleCount(ParticleType::FuseBomb), 1);
    EXPECT_TRUE(Shown(kept));  // no lifetime: it stays
}

TEST_F(Effects, PositionSpaceRule) {
    auto* parent = world.Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    // The same offset is read in two ways: with the parent at x = 10, Self gives 10 + 1 = 11,
    // while World leaves the effect at x = 1.
    GameObject* self =
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), &parent->transform(), Space::Self);
    GameObject* worldSpace =
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), &parent->transform(), Space::World);
    ASSERT_TRUE(self && worldSpace);
    EXPECT_NEAR(self->transform().position().x, 11, 1e-4);
    EXPECT_NEAR(worldSpace->transform().position().x, 1, 1e-4);
    EXPECT_EQ(self->transform().parent(), &parent->transform());
    // Counted before the call with an unknown space value, to show that the refusal also leaves no
    // half-made object behind.
    size_t before = world.engine().objectCount();
    EXPECT_EQ(
        manager->SpawnParticle(ParticleType::Smoke, Vector3(0), &parent->transform(), static_cast<Space>(7)),
        nullptr);
    EXPECT_EQ(world.engine().objectCount(), before);
}

TEST_F(Effects, RotationIsTheTemplatesUnlessGiven) {
    GameObject* own = manager->SpawnParticle(ParticleType::Smoke, Vector3(0));
    GameObject* given = manager->SpawnParticle(ParticleType::Smoke, Vector3(0), math::Euler(0, 0, 0));
    EXPECT_NEAR(math::EulerAngles(own->transform().rotation()).y, 90, 1e-3);
    // A given rotation replaces the template's. If the two were combined, the identity passed here
    // would leave 90 degrees.
    EXPECT_NEAR(math::Angle(given->transform().rotation(), math::Identity), 0, 1e-3);
    auto* parent = world.Create("P");
    GameObject* under = manager->SpawnParticle(ParticleType::Smoke, Vector3(0), 1.0f, &parent->transform());
    EXPECT_EQ(under->transform().parent(), &parent->transform());
}

TEST_F(Effects, UnderARotatedParentAnEffectWithoutRotationFacesLikeItsTemplate) {
    auto* parent = world.Create("Turned");
    parent->transform().SetRotation(math::Euler(0, 45, 0));
    parent->transform().SetPosition({5, 0, 0});
    // Expected facing in world terms. If the template's turn were applied locally under the
    // parent, the result would be 45 + 90 = 135 degrees and miss this by 45.
    const Quaternion own = math::Euler(0, 90, 0);
    GameObject* spawned[] = {
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), &parent->transform(), Space::World),
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), &parent->transform(), Space::Self),
        manager->SpawnParticle(ParticleType::Smoke, Vector3(1, 0, 0), 2.0f, &parent->transform()),
    };
    for (GameObject* g : spawned) {
        ASSERT_TRUE(g);
        EXPECT_EQ(g->transform().parent(), &parent->transform());
        EXPECT_NEAR(math::Angle(g->transform().rotation(), own), 0, 1e-2);
    }
    // World space ignores the parent's place at x = 5 although the effect hangs under it.
    EXPECT_NEAR(math::Distance(spawned[0]->transform().position(), Vector3(1, 0, 0)), 0, 1e-4);
}

// The game's own templates: short particle bursts that end long before a long lifetime.
class GameEffects : public ::testing::Test {
protected:
    GameEffects() {
        manager = world.Create("ParticleManager")->AddComponent<ParticleManager>();
        EffectPrefabs::Fill(*manager);
    }
    static bool AnyAlive(GameObject& g) {
        // One living system is enough, so false means that every system found has finished.
        for (auto* ps : g.GetComponentsInChildren<ParticleSystem>(true))
            if (ps->isAlive()) return true;
        return false;
    }
    test::TestWorld world;
    ParticleManager* manager;
};

TEST_F(GameEffects, WithoutALifetimeTheEffectStaysAndCanBeShownAgain) {
    Ref<GameObject> kept = manager->SpawnParticle(ParticleType::FuseBomb, Vector3(0));
    ASSERT_TRUE(kept);
    world.StepSeconds(8);
    // Checked again because the lines below dereference the handle, and it would be empty had the
    // effect been destroyed meanwhile.
    ASSERT_TRUE(kept);
    EXPECT_FALSE(AnyAlive(*kept));  // the burst is over, the effect is still there
    for (auto* ps : kept->GetComponentsInChildren<ParticleSystem>(true)) ps->Play();
    world.Step();
    EXPECT_TRUE(AnyAlive(*kept));
}

TEST_F(GameEffects, ALongLifetimeOutlivesTheParticles) {
    Ref<GameObject> timed = manager->SpawnParticle(ParticleType::Smoke, Vector3(0), 6.0f);
    Ref<GameObject> rotated =
        manager->SpawnParticle(ParticleType::itemPick, Vector3(0), 6.0f, math::Euler(0, 30, 0));
    ASSERT_TRUE(timed && rotated);
    // The particles are over by 5.8 seconds while the object is still shown, so it is the lifetime
    // of 6 that ends the showing and not the last particle. The next 0.4 seconds pass that limit.
    world.StepSeconds(5.8);
    EXPECT_TRUE(Shown(timed));
    EXPECT_TRUE(Shown(rotated));
    EXPECT_FALSE(AnyAlive(*timed));
    world.StepSeconds(0.4);
    EXPECT_FALSE(Shown(timed));
    EXPECT_FALSE(Shown(rotated));
}

// A copy shown again starts over: its own place, parent and rotation, particles from the
// first burst, and only its new lifetime counts.
TEST_F(GameEffects, AReusedEffectCarriesNothingOfItsLastShowing) {
    // Placed and turned away from the defaults so that anything carried over into the second
    // showing would be visible in its position or rotation.
    auto* fighter = world.Create("Fighter");
    fighter->transform().SetPosition({5, 0, 0});
    fighter->transform().SetRotation(math::Euler(0, 70, 0));
    Ref<GameObject> first =
        manager->SpawnParticle(ParticleType::FuseBomb, Vector3(5, 1, 0), 1.0f, &fighter->transform());
    ASSERT_TRUE(first);
    const Quaternion own = first->transform().rotation();
    // Halfway through the one second lifetime there must be live particles, otherwise the later
    // check that the old ones are gone would prove nothing.
    world.StepSeconds(0.5);
    ASSERT_TRUE(AnyAlive(*first));
    world.StepSeconds(0.6);
    ASSERT_FALSE(Shown(first));
    EXPECT_EQ(fighter->transform().childCount(), 0);  // nothing of it stays on the fighter

    Ref<GameObject> second = manager->SpawnParticle(ParticleType::FuseBomb, Vector3(-3, 0, 2), 5.0f);
    ASSERT_EQ(second.get(), first.get());  // the same copy, shown again
    EXPECT_EQ(manager->IdleCount(ParticleType::FuseBomb), 0);
    EXPECT_TRUE(Shown(second));
    EXPECT_EQ(second->transform().parent(), nullptr);
    EXPECT_NEAR(math::Distance(second->transform().position(), Vector3(-3, 0, 2)), 0, 1e-4);
    EXPECT_NEAR(math::Angle(second->transform().rotation(), own), 0, 1e-2);
    // Looked at before any step, so this is the state the spawn itself leaves: playing, but
    // rewound and empty.
    for (auto* ps : second->GetComponentsInChildren<ParticleSystem>(true)) {
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_EQ(ps->particleCount(), 0);  // the old particles are gone
        EXPECT_EQ(ps->time(), 0.0f);
    }
    world.Step();
    for (auto* ps : second->GetComponentsInChildren<ParticleSystem>(true)) {
        ASSERT_FALSE(ps->bursts.empty());
        // One frame after the restart only the first burst has fired. The particles must also lie
        // near the new place; the old one at (5, 1, 0) is more than 8 units away, far outside the
        // 1.5 allowed.
        EXPECT_EQ(ps->particleCount(), ps->bursts[0].count);  // the burst fires again
        for (auto& p : ps->particles())
            EXPECT_LT(math::Distance(ps->ParticleWorldPosition(p), Vector3(-3, 0, 2)), 1.5f);
    }
    world.StepSeconds(2);  // past the first showing's lifetime: the new one still runs
    EXPECT_TRUE(Shown(second));
    world.StepSeconds(3.1);
    EXPECT_FALSE(Shown(second));

    // Made ahead of need: the manager's start step fills every kind.
    auto* ready = world.Create("Ready")->AddComponent<ParticleManager>();
    EffectPrefabs::Fill(*ready);
    ready->PreloadPerKind = 2;
    // The preload count and templates are set before this step, which is when the copies get made.
    // Two are then idle, and taking one leaves one.
    world.Step();
    EXPECT_EQ(ready->IdleCount(ParticleType::Smoke), 2);
    Ref<GameObject> taken = ready->SpawnParticle(ParticleType::Smoke, Vector3(0), 1.0f);
    EXPECT_TRUE(Shown(taken));
    EXPECT_EQ(ready->IdleCount(ParticleType::Smoke), 1);
}

TEST(SelfDestroyAnimComponent, RemovesTheAnimatedObjectsParentOnExit) {
    test::TestWorld world;
    auto* root = world.Create("Effect");
    auto* child = world.Create("Anim", &root->transform());
    auto* animator = child->AddComponent<Animator>();
    Ref<GameObject> ref(root);
    SelfDestroyAnimComponent hook;
    // The hook is called directly with the child's animator, yet the object that has to go is the
    // root above it, which the handle follows.
    hook.OnStateExit(*animator, AnimatorStateInfo{}, 0);
    world.Step();
    EXPECT_FALSE(ref);
}

TEST(FructuredParticleManager, EmitsTwoColouredParticlesWhereAsked) {
    test::TestWorld world;
    auto* go = world.Create("Fructured");
    auto* fm = go->AddComponent<FructuredParticleManager>();
    auto* ps = world.Create("System", &go->transform())->AddComponent<ParticleSystem>();
    // Nothing may be emitted except by the call under test, so the count of two is exact. The
    // point shape and zero speed keep the particles where they were asked for.
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->shape = ParticleSystem::Shape::Point;
    ps->startSpeed = 0;
    fm->system1 = ps;
    world.Step();
    EXPECT_EQ(FructuredParticleManager::Singleton, fm);
    fm->Emit({4, 1, 2}, Color(1, 0, 0, 1));
    ASSERT_EQ(ps->particleCount(), 2);
    for (auto& p : ps->particles()) {
        EXPECT_NEAR(math::Distance(ps->ParticleWorldPosition(p), Vector3(4, 1, 2)), 0, 1e-3);
        EXPECT_EQ(p.color, Color(1, 0, 0, 1));
    }
}
