/*
 * Plays an Actor through a stepped scene: carrying and dropping bricks, taking hits, using
 * power-ups, dying and choosing a target. Most tests build fighters and castles, fill in their
 * fields, call Begin, and then drive the fighter with Carry, GetDamage, DropCubes or
 * CollectableEffect. Tweens and timers move on when the world is stepped, so the amount of
 * stepping before a check is part of the test. BackStack, the level's block lists and the castles'
 * counts are the shared state these calls change. Random results are sampled many times and judged
 * by their smallest and largest value.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "FighterScene.h"
#include "fighters/Hero.h"
#include "battle_ui/AudioManager.h"
#include "fighters/ReviveControlle.h"
#include "platform/audio/AudioSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseRig.h"
#include "session/stats/BattleStats.h"
#include "siege/Balista.h"
#include "siege/Collectabletype.h"

using namespace platform;

namespace {

// Adds nothing to the scene fixture; it gives these tests a suite name of their own.
class ActorCore : public FighterScene {};

// Matches by identity, a handle against a raw pointer, so another brick with equal values does not
// count.
bool Listed(const std::vector<Ref<Block>>& list, const Block* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

}  // namespace

// Each pickup adds 0.2 to a base radius of 0.68 until the cap of 2.0, and a pause without pickups
// brings it back down. Parent, collider and state change at the pickup, while the final height in
// the stack is reached later.
TEST_F(ActorCore, BricksStackOneStepApartOnTheBackAndTheCollectRadiusGrows) {
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    Begin();
    const float step = BrickScale.y;
    // The later heights are written in steps, so they follow BrickScale if it changes.
    ASSERT_FLOAT_EQ(a->StackOffset, step);

    std::vector<Block*> bricks = Carry(*a, 5);
    EXPECT_NEAR(Radius(*a), 0.68f + 5 * 0.2f, 1e-4);
    bricks.push_back(Carry(*a, 1)[0]);
    // Six bricks give 0.68 + 6 * 0.2 = 1.88, still under the cap. The seventh would give 2.08, so
    // the radius stops at 2.0.
    EXPECT_NEAR(Radius(*a), 1.88f, 1e-4);
    bricks.push_back(Carry(*a, 1)[0]);
    world.Step();
    EXPECT_NEAR(Radius(*a), 2.0f, 1e-4);  // clamped

    ASSERT_EQ(a->BackStack.size(), 7u);
    for (Block* b : bricks) {
        EXPECT_FALSE(Listed(level->ActiveBlocks, b));
        EXPECT_FALSE(b->collider->enabled());
        EXPECT_EQ(b->transform().parent(), &a->StackRig->transform());
        EXPECT_EQ(b->state, BlockState::Carried);
    }
    // Gives the last brick time to reach its slot; local heights are final only after that move.
    world.StepSeconds(0.5);
    // The first brick sits one step above the rig, the n-th n steps: the stack grows on the back.
    for (size_t i = 0; i < bricks.size(); ++i)
        EXPECT_NEAR(bricks[i]->transform().localPosition().y, step * static_cast<float>(i + 1), 1e-3) << i;

    // 2.5 s after the last pickup the radius shrinks by 0.01 a frame back to 0.68.
    world.StepSeconds(1.8);
    // About 2.3 s have passed since the last pickup, short of the 2.5 s pause. The next 0.3 s take
    // it past the limit, so the shrinking is caught under way.
    EXPECT_NEAR(Radius(*a), 2.0f, 1e-4);
    world.StepSeconds(0.3);
    const float shrinking = Radius(*a);
    EXPECT_LT(shrinking, 2.0f);
    world.Step();
    EXPECT_NEAR(Radius(*a), shrinking - 0.01f, 1e-4);
    // At 0.01 a frame the way from 2.0 down to 0.68 takes 132 frames. The check also holds that
    // the radius stops at its base and does not go below it.
    world.StepSeconds(2);
    EXPECT_NEAR(Radius(*a), 0.68f, 1e-4);
}

// Begin splits the figure's one rig: the original keeps the body part, and a second rig takes over
// the stack part. Picking up and dropping bricks switches the second one alone, so the body's pose
// goes on with an empty back.
TEST_F(ActorCore, TheCarryingRigRunsOnlyWhileBricksAreCarriedAndTheBodyKeepsMoving) {
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    // One rig for the whole figure, stack included, as a figure builder makes it.
    GameObject* body = world.Create("Body", &a->transform());
    auto* rig = a->gameObject().AddComponent<PoseRig>();
    rig->partNames[Pose::Stack] = "StackRig";
    // Rebind comes after the Body child exists and the stack part has its name, so both can be
    // found.
    rig->Rebind();
    a->rigBuilder = rig;
    Begin();

    // Begin has replaced rigBuilder, so it is read again here; the pointer kept from before still
    // means the body's rig.
    PoseRig* carrying = a->rigBuilder.get();
    ASSERT_TRUE(carrying);
    EXPECT_NE(carrying, rig);  // the stack has a rig of its own
    EXPECT_TRUE(rig->enabled());
    EXPECT_EQ(rig->part(Pose::Body), &body->transform());
    // The stack part has left the body rig. If both rigs held it, they would compete for one
    // transform.
    EXPECT_EQ(rig->part(Pose::Stack), nullptr);
    EXPECT_EQ(carrying->part(Pose::Stack), &a->StackRig->transform());
    EXPECT_FALSE(carrying->enabled());

    Carry(*a, 2);
    EXPECT_TRUE(carrying->enabled());
    a->DropCubes(false);
    EXPECT_FALSE(carrying->enabled());
    EXPECT_TRUE(rig->enabled());
}

// A brick picked up under the magnet is first parented to the magnet object and moves to its slot
// afterwards. The radius is held at 9 whatever is collected, and the end of the buff restores the
// value from before it.
TEST_F(ActorCore, UnderTheMagnetBricksGatherFirstAndTheRadiusStaysNine) {
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    GameObject* magnet = world.Create("Magnet", &a->transform());
    magnet->transform().SetLocalPosition({0, 3, 0});
    // Starts switched off, so finding it active later shows that the pickup turned it on.
    magnet->SetActive(false);
    a->MagnetParticleObject = magnet;
    Begin();
    Carry(*a, 1);
    const float before = Radius(*a);

    a->CollectableEffect(Collectabletype::Magnet);
    EXPECT_TRUE(a->isMagnetBuffed);
    EXPECT_TRUE(magnet->activeSelf());
    EXPECT_FLOAT_EQ(Radius(*a), 9);

    Block* b = Carry(*a, 1)[0];
    EXPECT_EQ(b->transform().parent(), &magnet->transform());
    // Several frames pass so that the normal growing and shrinking of the radius would show if it
    // still ran under the magnet.
    world.Step(10);
    EXPECT_FLOAT_EQ(Radius(*a), 9);
    world.StepSeconds(0.8);
    EXPECT_EQ(b->transform().parent(), &a->StackRig->transform());
    // The brick carried before the magnet holds the first slot, so this one belongs at two steps.
    EXPECT_NEAR(b->transform().localPosition().y, 2 * a->StackOffset, 1e-3);
    EXPECT_FLOAT_EQ(Radius(*a), 9);

    // Waits on the flag with a limit, so a buff that never ends fails the test instead of hanging
    // it.
    ASSERT_TRUE(world.StepUntil([&] { return !a->isMagnetBuffed; }, 1000));
    EXPECT_FALSE(magnet->activeSelf());
    EXPECT_FLOAT_EQ(Radius(*a), before);  // the radius of before the magnet
}

// Draws 200 hits for each case and needs every whole number of the range to turn up. For 6 to 9
// the set must be 6, 7, 8 and 9, which is 9 - 6 + 1 = 4 entries, so both ends are included.
TEST_F(ActorCore, DamageFollowsTheVariantTable) {
    struct Case {
        AB variant;
        bool hero;
        int lo, hi;
    };
    const Case cases[] = {
        {AB::Balancing, true, 6, 9}, {AB::Balancing, false, 3, 5}, {AB::Ranking, true, 4, 7},
        {AB::Ranking, false, 3, 5},  {AB::Control1, true, 2, 4},   {AB::Control1, false, 1, 3},
    };
    for (const Case& c : cases) {
        // The variant is in place before the fighter is made and the scene begins, so the fighter
        // cannot start under another table.
        M_AB* ab = SetVariant(c.variant);
        Actor* a = c.hero ? static_cast<Actor*>(MakeFighter<Hero>("Hero", {0, 0, 0}))
                          : MakeFighter("Rival", {5, 0, 0});
        Begin();
        // Even 200 hits of 9 take only 1800, so the fighter cannot die halfway and start ignoring
        // hits.
        a->_MaxHealth = 100000;
        a->CurrentHealth = 100000;
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const float before = a->CurrentHealth;
            a->GetDamage(true, false);
            seen.insert(static_cast<int>(before - a->CurrentHealth));
        }
        EXPECT_EQ(*seen.begin(), c.lo) << ABName(c.variant) << (c.hero ? " hero" : " rival");
        EXPECT_EQ(*seen.rbegin(), c.hi) << ABName(c.variant) << (c.hero ? " hero" : " rival");
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1);
        // All cases share one world. Fighter and variant object are destroyed and a frame passes,
        // so the next case does not meet the old ones.
        Destroy(&a->gameObject());
        Destroy(&ab->gameObject());
        world.Step();
    }
}

TEST_F(ActorCore, AHitIsHeardUnlessTheShieldTakesIt) {
    world.engine().AddSystem<AudioSystem>(AudioSettings{true});
    auto* audio = world.Create("AudioManager")->AddComponent<AudioManager>();
    // 4800 samples at 48000 a second last a tenth of a second. No frame is stepped between the hit
    // and the check, so the sound cannot have run out by then.
    auto clip = std::make_shared<AudioClip>("hit", 48000, 1, std::vector<float>(4800, 0.25f));
    audio->AllAudioTypes = {{AudioType::Hit, clip, 1, nullptr}};
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    Begin();
    a->_MaxHealth = 1000;
    a->CurrentHealth = 1000;
    // The flag is set by hand, so no pickup or running timer takes part and it can be cleared just
    // as directly.
    a->isShieldpBuffed = true;
    a->GetDamage(true, false);
    EXPECT_FALSE(audio->IsPlaying(AudioType::Hit));
    a->isShieldpBuffed = false;
    a->GetDamage(true, false);
    EXPECT_TRUE(audio->IsPlaying(AudioType::Hit));
}

// Without a variant object a hit on 20 bricks costs 2 to 9 of them, on 3 exactly 2, and on a
// single brick that one. Balancing narrows the loss from 20 to 1 or 2. Sixty trials must reach
// both ends of the range and never leave it.
TEST_F(ActorCore, HitsDropBricksByTheStackSize) {
    struct Case {
        bool balancing;
        int carried, fewest, most;
    };
    const Case cases[] = {{false, 20, 2, 9}, {false, 3, 2, 2}, {false, 1, 1, 1}, {true, 20, 1, 2}};
    for (const Case& c : cases) {
        M_AB* ab = c.balancing ? SetVariant(AB::Balancing) : nullptr;
        Actor* a = MakeFighter("Rival", {0, 0, 0});
        Begin();
        a->_MaxHealth = 100000;
        a->CurrentHealth = 100000;
        std::set<int> lost;
        for (int trial = 0; trial < 60; ++trial) {
            // Each trial starts from an empty stack with the loose bricks put away, so the
            // difference below is the loss of one hit: 20 carried and 13 left means 7 lost. On the
            // first pass there is nothing to drop yet, which DropCubes accepts.
            a->DropCubes(false);
            PoolLooseBricks();
            Carry(*a, c.carried);
            a->GetDamage(false, false);
            lost.insert(c.carried - static_cast<int>(a->BackStack.size()));
        }
        EXPECT_EQ(*lost.begin(), c.fewest) << c.carried << (c.balancing ? " balancing" : "");
        EXPECT_EQ(*lost.rbegin(), c.most) << c.carried << (c.balancing ? " balancing" : "");
        Destroy(&a->gameObject());
        if (ab) Destroy(&ab->gameObject());
        world.Step();
    }
}

// A drop reverses the pickup: the bricks return to ActiveBlocks, lose their parent, and get
// physics and collider back.
TEST_F(ActorCore, DroppedBricksGoBackIntoTheLevelAsLooseBodies) {
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    Begin();
    std::vector<Block*> bricks = Carry(*a, 4);
    Block* picked = a->DropCubes(true);
    ASSERT_TRUE(picked);
    // With true the call returns one of the bricks it dropped. The test accepts any of the four,
    // so callers should not count on a particular one.
    EXPECT_NE(std::find(bricks.begin(), bricks.end(), picked), bricks.end());
    EXPECT_TRUE(a->BackStack.empty());
    for (Block* b : bricks) {
        EXPECT_TRUE(Listed(level->ActiveBlocks, b));
        EXPECT_EQ(b->transform().parent(), nullptr);
        EXPECT_FALSE(b->rb->isKinematic());
        EXPECT_TRUE(b->collider->enabled());
        // The layer right after a drop is UnCollectable, so being in ActiveBlocks alone does not
        // mean that a brick can be picked up.
        EXPECT_EQ(b->gameObject().layer(), Layers::NameToLayer(BattleLayers::UnCollectable));
    }
    EXPECT_EQ(a->DropCubes(true), nullptr);  // nothing left to drop
}

TEST_F(ActorCore, AShieldAbsorbsDamageAndDropsAndSaysDodge) {
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    Begin();
    Carry(*a, 6);
    a->CollectableEffect(Collectabletype::Shield);
    ASSERT_TRUE(a->isShieldpBuffed);

    // A shielded hit changes neither health nor stack, and a direct DropCubes is refused as well,
    // returning null although six bricks are carried.
    a->GetDamage(false, true);
    EXPECT_FLOAT_EQ(a->CurrentHealth, 100);
    EXPECT_EQ(a->BackStack.size(), 6u);
    EXPECT_EQ(a->DropCubes(true), nullptr);
    EXPECT_EQ(a->BackStack.size(), 6u);

    auto texts = ShownTexts();
    // One text for the refused hit and one for the refused drop.
    ASSERT_EQ(texts.size(), 2u);
    for (WorldText* t : texts) {
        EXPECT_EQ(t->text, "Dodge");
        EXPECT_NEAR(math::Distance(t->transform().position(), Vector3(1, 1, 1)), 0, 1e-4);
    }

    // The shield must have run out 6.1 s after the pickup; the next hit then costs both health and
    // bricks.
    world.StepSeconds(6.1);
    EXPECT_FALSE(a->isShieldpBuffed);
    a->GetDamage(false, false);
    EXPECT_LT(a->CurrentHealth, 100);
    EXPECT_LT(a->BackStack.size(), 6u);
}

// Death runs through everything the fighter owns: its bricks are dropped, the home ballista is
// switched off, and both castles join the neutral list with the neutral count and white colours.
TEST_F(ActorCore, ARivalAtZeroHealthDiesAndItsCastlesTurnNeutral) {
    TestRival* a = MakeFighter<TestRival>("Rival", {0, 0, 0});
    Castle* home = MakeCastle("Home", {10, 0, 0}, 40, a);
    Castle* second = MakeCastle("Second", {-10, 0, 0}, 5, a);
    // One ballista for the home castle, none for a level with too few.
    GameObject* ballistaObject = world.Create("Balista");
    home->Balista = ballistaObject->AddComponent<Balista>();
    bool defeated = false;
    // OnDefeated belongs to the class and not to one fighter, so the handler compares addresses to
    // be sure that this rival was reported.
    Actor::OnDefeated.Subscribe([&](Actor& who) { defeated = &who == a; });
    Begin();
    Carry(*a, 3);
    // One point is left so that a single hit kills whatever amount is drawn; the lowest damage in
    // the variant table is 1.
    a->CurrentHealth = 1;
    a->GetDamage(true, false);

    EXPECT_TRUE(defeated);
    EXPECT_EQ(a->deaths, 1);
    EXPECT_TRUE(a->BackStack.empty());
    EXPECT_FALSE(ballistaObject->activeSelf());
    for (Castle* c : {home, second}) {
        EXPECT_EQ(c->castleIndex, 0);
        EXPECT_FLOAT_EQ(c->StackCount, Castle::NeutralStackCount);
        EXPECT_NE(std::find(level->NeutralizedCastles.begin(), level->NeutralizedCastles.end(), c),
                  level->NeutralizedCastles.end());
        // Slot 1 is the one that wears the owner's colour, so white there means that nobody holds
        // the castle.
        EXPECT_EQ(c->castleMeshes[0]->MaterialForSlot(1)->color(), Color(1, 1, 1, 1));
        EXPECT_EQ(c->visualSpriteShape->Color, Color(1, 1, 1, 1));
    }
    // The dead fighter's list is not emptied, so code that walks Castles has to expect neutral
    // entries.
    EXPECT_EQ(a->Castles.size(), 2u);  // they stay listed

    // Without a ballista the death goes through all the same.
    TestRival* b = MakeFighter<TestRival>("Other", {0, 0, 20});
    MakeCastle("OtherHome", {0, 0, 30}, 10, b);
    // This pair was made after Begin, so a frame passes to let it start before the hit.
    world.Step();
    b->CurrentHealth = 1;
    b->GetDamage(true, false);
    EXPECT_EQ(b->deaths, 1);
    EXPECT_FLOAT_EQ(b->Castles[0]->StackCount, Castle::NeutralStackCount);

    // Dead: further hits are ignored.
    b->GetDamage(false, true);
    EXPECT_EQ(b->deaths, 1);
    EXPECT_FLOAT_EQ(b->CurrentHealth, 0);
}

// Zero health does not kill a hero who can still revive. It opens the revive canvas and holds the
// hero in between: isAlive is false, but the castle has not been given up.
TEST_F(ActorCore, AHeroWithTheReviveUnusedGoesToTheReviveCheck) {
    Hero* hero = MakeFighter<Hero>("Hero", {0, 0, 0});
    Castle* home = MakeCastle("Home", {10, 0, 0}, 12, hero);
    GameObject* reviveObject = world.Create("Revive");
    // The object stays inactive while its canvas is assigned and is activated last, so its
    // start-up code finds the field filled.
    reviveObject->SetActive(false);
    auto* revive = reviveObject->AddComponent<ReviveControlle>();
    GameObject* canvas = world.Create("ReviveCanvas");
    canvas->SetActive(false);
    revive->ReviveCanvas = canvas;
    reviveObject->SetActive(true);
    Begin();
    hero->CurrentHealth = 1;
    hero->GetDamage(true, false);

    EXPECT_FLOAT_EQ(hero->CurrentHealth, 0);
    EXPECT_FLOAT_EQ(home->StackCount, 12);  // not dead: the castle is still the hero's
    EXPECT_TRUE(canvas->activeSelf());
    // isAlive is already false here although the death steps have not run, so the flag alone does
    // not tell a dead hero from one awaiting the revive.
    EXPECT_FALSE(hero->isAlive);
}

// The text reports the pickup and not the health gained, so a hero at full health still sees +10.
TEST_F(ActorCore, HealthAtFullHealsNothingButShowsPlusTen) {
    Hero* hero = MakeFighter<Hero>("Hero", {0, 0, 0});
    Begin();
    // Set after Begin, so whatever health start-up gives is replaced.
    hero->_MaxHealth = 100;
    hero->CurrentHealth = 100;
    hero->CollectableEffect(Collectabletype::Health);
    EXPECT_FLOAT_EQ(hero->CurrentHealth, 100);
    auto texts = ShownTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "+10");
    EXPECT_EQ(texts[0]->color, Color(0, 1, 0, 1));
    EXPECT_EQ(texts[0]->transform().parent(), &hero->transform());

    // A rival heals 20, never above its maximum.
    Actor* rival = MakeFighter("Rival", {5, 0, 0});
    world.Step();
    rival->CurrentHealth = 70;
    rival->CollectableEffect(Collectabletype::Health);
    // 70 + 20 = 90; the second pickup would reach 110 and stops at 100.
    EXPECT_FLOAT_EQ(rival->CurrentHealth, 90);
    rival->CollectableEffect(Collectabletype::Health);
    EXPECT_FLOAT_EQ(rival->CurrentHealth, 100);
}

// Repeated pickups extend SpeedDuration instead of starting a second countdown. Trail and animator
// speed stay raised until that one timer runs out.
TEST_F(ActorCore, ASecondSpeedUpAddsSixSecondsToTheOneTimer) {
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    auto* animator = a->gameObject().AddComponent<Animator>();
    a->animator = animator;
    GameObject* trail = world.Create("SpeedFx", &a->transform());
    trail->SetActive(false);
    a->SpeedParticleobjects.emplace_back(trail);
    Begin();

    a->CollectableEffect(Collectabletype::SpeedUp);
    EXPECT_TRUE(a->isSpeedUpBuffed);
    EXPECT_TRUE(trail->activeSelf());
    EXPECT_FLOAT_EQ(animator->speed, 1.5f);
    world.StepSeconds(4);
    // Of the first 6 s, 4 are gone and 2 are left. The second pickup makes it 2 + 6 = 8 and does
    // not reset it to 6; the tolerance allows for the length of a frame.
    EXPECT_NEAR(a->SpeedDuration, 2, 0.05);
    a->CollectableEffect(Collectabletype::SpeedUp);
    EXPECT_NEAR(a->SpeedDuration, 8, 0.05);

    // One timer: 8 s more, not 4 (two timers would each count the time down).
    world.StepSeconds(7.8);
    EXPECT_TRUE(a->isSpeedUpBuffed);
    // Now 8.2 s have passed since the second pickup, past the 8 s that were left. The duration has
    // to end at exactly 0, not below it.
    world.StepSeconds(0.4);
    EXPECT_FALSE(a->isSpeedUpBuffed);
    EXPECT_FLOAT_EQ(a->SpeedDuration, 0);
    EXPECT_FALSE(trail->activeSelf());
    EXPECT_FLOAT_EQ(animator->speed, 1);
}

TEST_F(ActorCore, AnAdderPutsTenBricksAboveTheCurrentStack) {
    // The tally counts what is picked up: the adder's ten as well, or a battle would pour
    // more bricks than it ever collected.
    struct Collected : BattleStats::Listener {
        int rivals = 0;
        void OnStat(Stat stat, bool hero, int amount) override {
            // Adds up the amounts, so ten bricks count the same in one report or in ten.
            if (stat == Stat::BrickCollected && !hero) rivals += amount;
        }
    } tally;
    // The listener is shared by the whole program and tally is a local, so the earlier listener is
    // kept to be put back.
    BattleStats::Listener* before = BattleStats::listener();
    BattleStats::Listen(&tally);
    Actor* a = MakeFighter("Rival", {0, 0, 0}, {1, 0.5f, 0, 1});
    Begin();
    Carry(*a, 3);
    world.StepSeconds(0.5);
    a->CollectableEffect(Collectabletype::Adder);
    world.StepSeconds(1.0);
    // Put back before the first ASSERT: a failed one returns at once and would leave the shared
    // listener pointing at a local that is gone.
    BattleStats::Listen(before);
    EXPECT_EQ(tally.rivals, 13);

    ASSERT_EQ(a->BackStack.size(), 13u);
    const Transform& rig = a->StackRig->transform();
    for (size_t i = 3; i < 13; ++i) {
        Block* b = a->BackStack[i].get();
        ASSERT_TRUE(b);
        // An adder's brick need only be somewhere below the rig, so its place is measured in the
        // rig's space and not read from localPosition.
        EXPECT_TRUE(b->transform().IsChildOf(rig));
        EXPECT_FALSE(b->collider->enabled());
        EXPECT_EQ(b->renderer->tint, Color(1, 0.5f, 0, 1));
        // Brick i of the stack sits at step i + 1.
        Vector3 local = rig.InverseTransformPoint(b->transform().position());
        EXPECT_NEAR(local.y, a->StackOffset * static_cast<float>(i + 1), 1e-3) << i;
    }
    // The next pickup goes on top of them.
    Block* next = Carry(*a, 1)[0];
    world.StepSeconds(0.5);
    // Thirteen bricks are on the back, so the next goes to step 14, still in the first column.
    EXPECT_NEAR(next->transform().localPosition().y, a->StackOffset * 14, 1e-3);
}

// Once the shared pool's fresh bricks are spent, a column takes the level's pooled bricks,
// set back to a fresh brick's look, instead of making new ones.
TEST_F(ActorCore, AColumnReusesPooledBricksAsFreshOnesOnceTheSharedPoolIsSpent) {
    Actor* a = MakeFighter("Rival", {0, 0, 0}, {1, 0.5f, 0, 1});
    Begin();
    const size_t preloaded = static_cast<size_t>(level->preloadedBricks());
    // Uses up the shared pool one adder at a time. This needs a preload count divisible by
    // AdderBricks: with 25 and ten per adder the loop would stop at 30 and the check below would
    // fail.
    for (size_t made = 0; made < preloaded; made += Actor::AdderBricks) {
        a->CollectableEffect(Collectabletype::Adder);
        world.StepSeconds(1.0);
    }
    ASSERT_EQ(a->BackStack.size(), preloaded);
    // Taken from a brick of the shared pool, as the model that the reused ones must match.
    const Vector3 freshScale = a->BackStack[0]->transform().lossyScale();
    const int freshLayer = a->BackStack[0]->gameObject().layer();

    // Ten bricks go back to the level's pool looking nothing like new.
    std::set<Block*> pooled;
    for (size_t i = 0; i < Actor::AdderBricks; ++i) {
        Block* b = a->BackStack.back().get();
        // Taken off the list by hand, so that no brick is both in the stack and in the pool.
        a->BackStack.pop_back();
        ASSERT_TRUE(b);
        // Off the rig first, so the tiny scale set next is its scale in the world and the pool
        // does not hold a child of the fighter.
        b->transform().SetParent(nullptr);
        b->transform().SetLocalScale(Vector3(0.05f));
        b->gameObject().SetLayer(freshLayer + 1);
        level->ReturnToPool(*b);
        pooled.insert(b);
    }
    auto bricks = [&] {
        int n = 0;
        // Inactive bricks must be counted too, or waking one from the pool would look like making
        // a new one.
        world.engine().ForEachObjectOfType<Block>([&n](Block&) { ++n; }, true);
        return n;
    };
    const int before = bricks();
    a->CollectableEffect(Collectabletype::Adder);
    world.StepSeconds(1.0);
    EXPECT_EQ(bricks(), before) << "no brick made";
    ASSERT_EQ(a->BackStack.size(), preloaded);
    const Transform& rig = a->StackRig->transform();
    // The stack was cut by ten and filled up again, so the reused bricks are its last ten entries.
    for (size_t i = preloaded - Actor::AdderBricks; i < preloaded; ++i) {
        Block* b = a->BackStack[i].get();
        ASSERT_TRUE(b);
        EXPECT_EQ(pooled.count(b), 1u) << i;
        EXPECT_TRUE(b->gameObject().activeInHierarchy());
        EXPECT_TRUE(b->transform().IsChildOf(rig));
        EXPECT_EQ(b->state, BlockState::Carried);
        EXPECT_EQ(b->gameObject().layer(), freshLayer);
        EXPECT_NEAR(math::Magnitude(b->transform().lossyScale() - freshScale), 0, 1e-4) << i;
        EXPECT_FALSE(b->collider->enabled());
        EXPECT_EQ(b->renderer->tint, Color(1, 0.5f, 0, 1));
        const Vector3 spot = rig.InverseTransformPoint(b->transform().position());
        // Slots are counted from 1 and the list from 0, so entry i belongs in slot i + 1.
        EXPECT_NEAR(math::Magnitude(spot - Actor::StackSlot(i + 1, a->StackOffset)), 0, 2e-3) << i;
    }
}

TEST_F(ActorCore, ATallLoadIsLaidInColumnsAndEveryBrickKeepsItsOwnSpot) {
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    Begin();
    const float step = a->StackOffset;
    const size_t h = Actor::StackColumnHeight;
    // 12 pickups, an adder of 10 that crosses the first column's top, then pickups up to 150:
    // more than a whole 3 x 3 grid, so the second layer starts too.
    Carry(*a, 12);
    world.StepSeconds(0.5);
    a->CollectableEffect(Collectabletype::Adder);
    world.StepSeconds(1.0);
    ASSERT_EQ(a->BackStack.size(), 22u);
    const Transform& rig = a->StackRig->transform();
    // Measured in the rig's space, so single pickups and an adder's bricks are compared alike
    // whatever their direct parent is.
    auto spotOf = [&](size_t i) { return rig.InverseTransformPoint(a->BackStack[i]->transform().position()); };
    // The adder's bricks wrap into the next column like single pickups.
    for (size_t i = 12; i < 22; ++i)
        EXPECT_NEAR(math::Magnitude(spotOf(i) - Actor::StackSlot(i + 1, step)), 0, 2e-3) << i;
    // Tops the load up from 22 to 150 by 128 single pickups; bricks placed earlier must not shift
    // meanwhile.
    Carry(*a, 150 - 22);
    world.StepSeconds(0.6);
    ASSERT_EQ(a->BackStack.size(), 150u);

    // Later pickups leave every brick where it went, the adder's included.
    std::set<std::tuple<int, int, int>> spots;
    float top = 0;
    for (size_t i = 0; i < a->BackStack.size(); ++i) {
        ASSERT_TRUE(a->BackStack[i].get());
        const Vector3 local = spotOf(i);
        EXPECT_NEAR(math::Magnitude(local - Actor::StackSlot(i + 1, step)), 0, 2e-3) << i;
        // Rounds to hundredths, so two bricks in one spot fall together in the set despite tiny
        // float differences: 0.299 and 0.301 both become 30.
        spots.insert({static_cast<int>(std::lround(local.x * 100)), static_cast<int>(std::lround(local.y * 100)),
                      static_cast<int>(std::lround(local.z * 100))});
        top = std::max(top, local.y);
    }
    EXPECT_EQ(spots.size(), 150u);  // no two bricks drawn in one place: the stack shows its true size
    // The top reaches 2 * h only once a column of the second layer is full, so the load has to be
    // at least 9 * h + h bricks for this check.
    EXPECT_NEAR(top, step * static_cast<float>(2 * h), 1e-3);  // two layers, not 150 steps
    // A small load is the plain column on the back.
    for (size_t n = 1; n <= h; ++n) {
        // Up to slot h the position only rises and has no sideways shift, so small loads look like
        // one straight pile.
        const Vector3 s = Actor::StackSlot(n, step);
        EXPECT_NEAR(s.x, 0, 1e-6);
        EXPECT_NEAR(s.z, 0, 1e-6);
        EXPECT_NEAR(s.y, step * static_cast<float>(n), 1e-6);
    }
}

// The flag needs both the place and a brick to hand over, and it alternates from frame to frame
// while both hold. Code that reads it on a single frame can therefore see false although the
// fighter is standing there.
TEST_F(ActorCore, StandingInTheOwnDropAreaSetsTheFlagOnlyWithBricks) {
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    Castle* home = MakeCastle("Home", {1, 0, 0}, 10, a);
    Begin();
    for (int i = 0; i < 5; ++i) {
        world.Step();
        EXPECT_FALSE(home->isActorInsideDropArea) << i;
    }
    Carry(*a, 2);
    std::vector<bool> flags;
    for (int i = 0; i < 4; ++i) {
        world.Step();
        flags.push_back(home->isActorInsideDropArea);
    }
    // Which frame comes first is left open, so the checks compare neighbours and do not name
    // values.
    EXPECT_NE(flags[0], flags[1]);  // every other frame
    EXPECT_EQ(flags[0], flags[2]);
    EXPECT_NE(flags[2], flags[3]);

    a->transform().SetPosition({20, 0, 0});
    // Two frames cover both halves of the alternation, so a false here is not just the off frame.
    world.Step(2);
    EXPECT_FALSE(home->isActorInsideDropArea);
}

// Runs without Begin. The biggest castle is 0 for a fighter that owns none, and invoking
// OnEnemiesChanged by hand is enough to choose a target.
TEST_F(ActorCore, BiggestCastleAndTargetOrder) {
    Actor* a = MakeFighter("Rival", {0, 0, 0});
    EXPECT_FLOAT_EQ(a->GetBiggestCastle(), 0);
    MakeCastle("Small", {10, 0, 0}, 12, a);
    MakeCastle("Big", {-10, 0, 0}, 44.5f, a);
    EXPECT_FLOAT_EQ(a->GetBiggestCastle(), 44.5f);

    Actor* far = MakeFighter("Far", {0, 0, 9});
    Actor* near = MakeFighter("Near", {0, 0, 3});
    // Listed with the farther one first, 9 away against 3. The event must reorder the list as well
    // as set Targeted, so its order of insertion is not kept.
    a->DamagablesInRange = {far, near};
    a->OnEnemiesChanged.Invoke();
    EXPECT_EQ(a->Targeted, near);
    EXPECT_EQ(a->DamagablesInRange.front(), near);
    a->DamagablesInRange.clear();
    a->OnEnemiesChanged.Invoke();
    EXPECT_FALSE(a->Targeted);
}
