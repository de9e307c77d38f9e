/*
 * Follows behaviours that take many frames: handing bricks to a castle until it is captured,
 * looking for a target, and throwing a brick until it hits or lands. The tests start the search
 * and attack routines by hand after Begin, so each decides what runs. The search fills
 * DamagablesInRange from the level's Damageable list and sets the target; the attack needs that
 * target, the attack flag and a carried brick. The level's lists of neutral castles, lying bricks
 * and pooled bricks show how each run ended. The last test checks a marker that follows an object.
 */
#include <algorithm>

#include "FighterScene.h"
#include "fighters/Hero.h"
#include "fighters/RangeSpriteManager.h"
#include "siege/Balista.h"

using namespace platform;

namespace {

// The lookups tell apart where a brick has gone: one that has landed is in ActiveBlocks, one that
// has hit is in PooledBlocks, and one still in flight is not yet in ActiveBlocks.
class Behaviours : public FighterScene {
protected:
    bool IsNeutral(const Castle* c) const {
        return std::find(level->NeutralizedCastles.begin(), level->NeutralizedCastles.end(), c) !=
               level->NeutralizedCastles.end();
    }
    bool Lying(const Block* b) const {
        return std::find(level->ActiveBlocks.begin(), level->ActiveBlocks.end(), b) != level->ActiveBlocks.end();
    }
    bool Pooled(const Block* b) const {
        return std::find(level->PooledBlocks.begin(), level->PooledBlocks.end(), b) != level->PooledBlocks.end();
    }
    // A thrower at the origin facing +z with one brick, throwing at a rival 8 ahead.
    struct Throw {
        Actor* thrower;
        Actor* target;
        // Kept here because the tests still need the brick after it has left BackStack.
        Block* brick;
    };
    // Prepares a throw but starts no routine, so a test can still change one condition. The
    // variant is set before the fighters exist, and half a second lets the brick settle on the
    // back.
    Throw SetUpThrow() {
        SetVariant(AB::ShootingBricks);
        Throw t;
        t.thrower = MakeFighter("Thrower", {0, 0, 0});
        t.target = MakeFighter("Target", {0, 0, 8}, {1, 0, 0, 1});
        Begin();
        t.brick = Carry(*t.thrower, 1)[0];
        world.StepSeconds(0.5);
        t.thrower->DamagablesInRange = {t.target};
        // The list was written directly, so the target has to be chosen again from it.
        t.thrower->ReassignEnemy();
        t.thrower->isAttack = true;
        return t;
    }
};

}  // namespace

// A neutral castle starts at -20. The hero's bricks count 1 each, so 20 bring it to 0. If a
// rival's bricks all count the same, each is worth 22 / 8 = 2.75: seven leave it at -0.75 and the
// eighth takes it to 2.
TEST_F(Behaviours, ANeutralCastleIsCapturedAfterTwentyBricksFromTheHeroAndEightFromARival) {
    struct Case {
        bool hero;
        int bricks;
        float count;
    };
    for (const Case& c : {Case{true, 20, 0.0f}, Case{false, 8, 2.0f}}) {
        Actor* f = c.hero ? static_cast<Actor*>(MakeFighter<Hero>("Hero", {0, 0, 0}))
                          : MakeFighter("Rival", {0, 0, 0}, {1, 0, 0, 1});
        // Far enough away to take no bricks; it is there as the first entry in Castles and as the
        // model for the colours.
        Castle* home = MakeCastle("Home", {0, 0, 40}, 10, f, f->color);
        Castle* neutral = MakeNeutralCastle("Neutral", {1, 0, 0});
        Begin();
        // More than either fighter needs, so the number missing afterwards is the price of the
        // castle.
        Carry(*f, 25);

        ASSERT_TRUE(world.StepUntil([&] { return neutral->ActorBelong == f; }, 2000)) << (c.hero ? "hero" : "rival");
        EXPECT_EQ(25 - static_cast<int>(f->BackStack.size()), c.bricks) << (c.hero ? "hero" : "rival");
        EXPECT_NEAR(neutral->StackCount, c.count, 1e-4);
        EXPECT_FALSE(IsNeutral(neutral));
        ASSERT_EQ(f->Castles.size(), 2u);
        EXPECT_EQ(f->Castles[0], home);
        EXPECT_EQ(f->Castles[1], neutral);
        EXPECT_FALSE(neutral->RebuildPopUp->activeSelf());

        // It now wears its captor's colours.
        for (size_t k = 0; k < 6; ++k) {
            Material* mine = neutral->castleMeshes[k]->MaterialForSlot(1);
            Material* theirs = home->castleMeshes[k]->MaterialForSlot(1);
            EXPECT_EQ(mine->color(), theirs->color()) << k;
            EXPECT_EQ(mine->emissionColor(), theirs->emissionColor()) << k;
        }
        EXPECT_EQ(neutral->visualSpriteShape->Color, home->visualSpriteShape->Color);
        EXPECT_EQ(neutral->visualSpriteShape2->Color, home->visualSpriteShape2->Color);

        for (GameObject* g : {&f->gameObject(), &home->gameObject(), &neutral->gameObject()}) Destroy(g);
        // The level outlives the case, so its list is emptied by hand; otherwise entries could
        // remain for castles that are being destroyed.
        level->NeutralizedCastles.clear();
        world.Step();
    }
}

TEST_F(Behaviours, FiveBricksLeaveTheCastleNeutralAtMinusFifteen) {
    Hero* hero = MakeFighter<Hero>("Hero", {0, 0, 0});
    MakeCastle("Home", {0, 0, 40}, 10, hero, hero->color);
    Castle* neutral = MakeNeutralCastle("Neutral", {1, 0, 0});
    Begin();
    // Handles instead of raw pointers, because the bricks are destroyed on delivery: a handle then
    // tests false, while a raw pointer would dangle.
    std::vector<Ref<Block>> bricks;
    for (Block* b : Carry(*hero, 5)) bricks.emplace_back(b);
    world.StepSeconds(2);

    EXPECT_TRUE(hero->BackStack.empty());
    // -20 + 5 = -15. A part payment stays on the castle's count but brings neither an owner nor an
    // entry in the hero's Castles.
    EXPECT_FLOAT_EQ(neutral->StackCount, -15);
    EXPECT_TRUE(IsNeutral(neutral));
    EXPECT_FALSE(neutral->ActorBelong);
    EXPECT_EQ(hero->Castles.size(), 1u);
    // The bar shows 5 of 20.
    EXPECT_NEAR(neutral->StackBar->fill->fill, 0.25f, 1e-4);
    EXPECT_EQ(neutral->StackBar->HealthText->text, "5");
    // The handed-over bricks leave the game.
    for (auto& b : bricks) EXPECT_FALSE(b);
}

TEST_F(Behaviours, TheNearerOfTwoRivalsInRangeIsTargeted) {
    Actor* a = MakeFighter("Looker", {0, 0, 0});
    Actor* near = MakeFighter("Near", {0, 0, 4}, {1, 0, 0, 1});
    Actor* far = MakeFighter("Far", {2, 0, 7}, {1, 0, 0, 1});
    Actor* outside = MakeFighter("Outside", {0, 0, 12}, {1, 0, 0, 1});
    // The looker itself is listed and the farther rival comes before the nearer, so the search
    // must skip itself and go by distance. The rivals stand 4, about 7.3 and 12 away; only the
    // first two are in range.
    level->Damageable = {a, far, near, outside};
    Begin();
    a->StartRoutine(a->IlookForEnemy());
    world.Step(30);
    ASSERT_EQ(a->DamagablesInRange.size(), 2u);
    EXPECT_EQ(a->Targeted, near);

    // The nearer one walks out of range: the other becomes the target at the next pass.
    near->transform().SetPosition({0, 0, 14});
    world.Step(30);
    EXPECT_EQ(a->Targeted, far);
    // A defeated one is dropped too, and then there is no target.
    far->isAlive = false;
    world.Step(30);
    EXPECT_TRUE(a->DamagablesInRange.empty());
    EXPECT_FALSE(a->Targeted);
}

TEST_F(Behaviours, ANeutralOrOwnCastleIsNeverATarget) {
    Actor* a = MakeFighter("Looker", {0, 0, 0});
    // All three castles stand 3 to about 4.2 away, nearer than the rival accepted at 7.3 in the
    // test before, so ownership and not distance has to rule out two of them.
    Castle* own = MakeCastle("Own", {0, 0, 3}, 10, a);
    Castle* neutral = MakeNeutralCastle("Neutral", {3, 0, 3});
    Actor* rival = MakeFighter("Rival", {0, 0, 30}, {1, 0, 0, 1});
    Castle* rivals = MakeCastle("Rivals", {-3, 0, 3}, 10, rival);
    level->Damageable = {a, own, neutral, rivals};
    Begin();
    a->StartRoutine(a->IlookForEnemy());
    world.Step(60);
    // The fighter stands in the rival castle's range (the castle lists it) and in the neutral one's.
    ASSERT_EQ(rivals->DamageblesInRange.size(), 1u);
    ASSERT_EQ(rivals->DamageblesInRange[0], a);
    ASSERT_EQ(a->DamagablesInRange.size(), 1u);
    EXPECT_EQ(a->Targeted, rivals);
}

TEST_F(Behaviours, AThrownBrickFliesTwentyFiveAheadThenFifteenOnDownAndLies) {
    Throw t = SetUpThrow();
    // The checks below follow without a step, so the release has to happen inside this call,
    // before the routine's first wait.
    t.thrower->StartRoutine(t.thrower->ILookForAttack());

    // Released 2 ahead and 2 above the thrower, in flight and able to hit.
    Block* b = t.brick;
    EXPECT_TRUE(t.thrower->BackStack.empty());
    EXPECT_EQ(t.thrower->ThrownBlock, b);
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_NEAR(math::Distance(b->transform().position(), Vector3(0, 2, 2)), 0, 1e-4);
    EXPECT_EQ(b->gameObject().layer(), Layers::NameToLayer(BattleLayers::Thrown));
    EXPECT_FALSE(b->rb->isKinematic());
    EXPECT_TRUE(b->collider->enabled());
    EXPECT_EQ(b->state, BlockState::Flying);
    EXPECT_NEAR(math::Angle(t.thrower->RotateRig->transform().forward(), math::Forward), 0, 1e-2);

    // First leg: level at the height of the release, out to 25 ahead (30 units a second).
    float highestZ = 0;
    // Records the farthest z while the brick is still at release height; dropping below 1.95 marks
    // the second leg. The brick covers some distance in each frame, so the turning point is known
    // only to within 0.3.
    ASSERT_TRUE(world.StepUntil([&] {
        Vector3 p = b->transform().position();
        if (p.y > 1.999f) highestZ = std::max(highestZ, p.z);
        return p.y < 1.95f;
    }, 200));
    EXPECT_NEAR(highestZ, 25, 0.3f);
    EXPECT_FALSE(Lying(b));

    // Second leg: 15 further while coming down to the thrower's height, then collectable.
    ASSERT_TRUE(world.StepUntil([&] { return Lying(b); }, 200));
    // Both legs are measured from the thrower: 25 + 15 = 40, not counted from the release point 2
    // ahead.
    EXPECT_NEAR(b->transform().position().z, 40, 0.05f);
    EXPECT_NEAR(b->transform().position().y, 0, 0.05f);
    EXPECT_NEAR(b->transform().position().x, 0, 1e-3);
    EXPECT_EQ(b->gameObject().layer(), Layers::NameToLayer(BattleLayers::Stones));
    EXPECT_EQ(b->state, BlockState::Lying);
}

TEST_F(Behaviours, ABrickThatHitsIsPooledAndNeverMovedOrCountedAgain) {
    Throw t = SetUpThrow();
    t.thrower->StartRoutine(t.thrower->ILookForAttack());
    Block* b = t.brick;
    world.Step(5);

    // The thrower's own brick does not hurt it.
    t.thrower->HitByBlock(*b->collider);
    EXPECT_FLOAT_EQ(t.thrower->CurrentHealth, 100);
    EXPECT_EQ(b->state, BlockState::Flying);

    t.target->HitByBlock(*b->collider);
    EXPECT_LT(t.target->CurrentHealth, 100);
    EXPECT_TRUE(Pooled(b));
    EXPECT_FALSE(b->gameObject().activeSelf());
    const Vector3 where = b->transform().position();

    // A second fighter touched in the same step: the brick is past its throw.
    Actor* bystander = MakeFighter("Bystander", {0, 0, 6}, {0, 1, 0, 1});
    world.Step();
    bystander->HitByBlock(*b->collider);
    EXPECT_FLOAT_EQ(bystander->CurrentHealth, 100);
    // Once only: a brick listed twice in the pool could be given out to two users.
    EXPECT_EQ(std::count(level->PooledBlocks.begin(), level->PooledBlocks.end(), b), 1);

    // The flight is over: it neither moves nor lands among the lying bricks.
    world.StepSeconds(2);
    // Compared exactly, since a flight that was still running would move the brick by at least a
    // little.
    EXPECT_EQ(b->transform().position(), where);
    EXPECT_FALSE(Lying(b));
    EXPECT_TRUE(Pooled(b));
}

// One routine runs throughout while the conditions change under it. A missing condition makes it
// wait and does not end it, so the throw follows within two frames once all are met.
TEST_F(Behaviours, NoThrowWithoutTheAttackFlagABrickOrATarget) {
    Throw t = SetUpThrow();
    t.thrower->isAttack = false;
    t.thrower->StartRoutine(t.thrower->ILookForAttack());
    world.Step(10);
    EXPECT_EQ(t.thrower->BackStack.size(), 1u);
    t.thrower->isAttack = true;
    t.thrower->DamagablesInRange.clear();
    t.thrower->ReassignEnemy();
    world.Step(10);
    EXPECT_EQ(t.thrower->BackStack.size(), 1u);
    t.thrower->DamagablesInRange = {t.target};
    t.thrower->ReassignEnemy();
    world.Step(2);
    EXPECT_TRUE(t.thrower->BackStack.empty());
}

TEST_F(Behaviours, ThrowingWithoutAHomeBallistaOrCastleGoesOn) {
    Throw t = SetUpThrow();
    // A home castle without a ballista (fewer ballistas than fighters in the level).
    MakeCastle("Home", {0, 0, -30}, 10, t.thrower);
    t.thrower->StartRoutine(t.thrower->ILookForAttack());
    // The castle's Balista field is unset here, so the attack routine has to allow for null when
    // it asks whether the fighter is loading.
    world.Step(2);
    EXPECT_TRUE(t.thrower->BackStack.empty());
}

TEST_F(Behaviours, LoadingTheOwnBallistaHoldsTheThrowOnlyOnFramesItIsFlagged) {
    Throw t = SetUpThrow();
    Castle* home = MakeCastle("Home", {0, 0, -30}, 10, t.thrower);
    GameObject* bo = world.Create("Balista");
    // Kept inactive, so that the ballista's own updates do not change the flag the test sets by
    // hand.
    bo->SetActive(false);
    Balista* ballista = bo->AddComponent<Balista>();
    home->Balista = ballista;
    ballista->isActorInsideDropArea = true;
    t.thrower->StartRoutine(t.thrower->ILookForAttack());
    world.Step(10);
    EXPECT_EQ(t.thrower->BackStack.size(), 1u);
    // The flag is read again as the routine goes on, so clearing it releases the waiting throw
    // within two frames.
    ballista->isActorInsideDropArea = false;
    world.Step(2);
    EXPECT_TRUE(t.thrower->BackStack.empty());
}

// The marker copies x and z and stands 0.1 above its target: a target at height 1 puts it at 1.1.
TEST_F(Behaviours, TheRangeMarkerFollowsItsTarget) {
    GameObject* target = world.Create("Target");
    auto* marker = world.Create("Marker")->AddComponent<RangeSpriteManager>();
    marker->Target = target;
    target->transform().SetPosition({3, 1, -2});
    world.Step();
    EXPECT_NEAR(math::Distance(marker->transform().position(), Vector3(3, 1.1f, -2)), 0, 1e-5);
}
