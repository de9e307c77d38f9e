/*
 * Runs whole battles on the small hand-built level and checks the level's bookkeeping from start
 * to win. The first tests cover the start: the registries, the shuffle of places and who gets
 * which ballista. The next follow bricks as they move between piles, the level's own PooledBlocks
 * and the shared SimplePool, and check the waits between refills. The rest cover the count of
 * living rivals and single bricks that are thrown, hit, collected or dropped. Begin starts a
 * battle and the Step calls advance it, so results that need a frame are checked only after a
 * step.
 */
#include <array>
#include <map>

#include "LevelFixture.h"
#include "battle/BreakableBlock.h"
#include "battle_ui/ParticleManager.h"
#include "platform/physics/Collision.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

LevelBattle::Options Rivals(int n, std::vector<Vector3> balistas = {}) {
    LevelBattle::Options o;
    o.rivals = n;
    o.balistas = std::move(balistas);
    return o;
}

// Where the test put every fighter and castle before a shuffle.
void PutBack(LevelBattle& b) {
    // Has to repeat the positions of the LevelBattle constructor. Only positions are restored:
    // objects hidden by a shuffle stay hidden, and ballistas keep their owners.
    b.hero->transform().SetPosition({0, 0.5f, 0});
    b.heroCastle->transform().SetPosition({0, 0, 6});
    for (size_t i = 0; i < b.rivals.size(); ++i) {
        const float x = 20.0f * static_cast<float>(i + 1);
        b.rivals[i]->transform().SetPosition({x, 0, 0});
        b.rivalCastles[i]->transform().SetPosition({x, 0, 6});
    }
}

}  // namespace

TEST(LevelStart, RegistriesScaleAndPiles) {
    LevelBattle::Options o;
    // The empty pile in the middle checks that removing one leaves the piles around it alone.
    o.piles = {3, 0, 2};
    LevelBattle b(o);
    b.Begin();
    EXPECT_EQ(b.level->EnemyCount, 3);
    EXPECT_EQ(b.level->Actors.size(), 4u);
    EXPECT_NE(std::find(b.level->Actors.begin(), b.level->Actors.end(), static_cast<Actor*>(b.hero)),
              b.level->Actors.end());
    // Rivals and castles under the level, then the hero.
    EXPECT_EQ(b.level->Damageable.size(), 3u + 4u + 1u);
    EXPECT_EQ(b.level->initialBlockScale, Vector3(0.5f, 0.2f, 0.6f));
    // The empty pile is looked up only after a step, which gives its removal time to take effect.
    b.Step();
    EXPECT_EQ(b.world->Find("Pile1"), nullptr);  // a pile without bricks is removed
    EXPECT_EQ(SimplePool::InactiveCount(b.brick), b.level->preloadedBricks());
    // The constructor left the hero and its castle unlinked, so both directions of this link were
    // made by the battle's start.
    EXPECT_EQ(b.hero->Castles.size(), 1u);
    EXPECT_EQ(b.heroCastle->ActorBelong, static_cast<Actor*>(b.hero));
}

// With three rivals the hero starts at one of four spots, uniformly; every castle goes
// with the spot of its fighter.
TEST(LevelStartSpots, ShuffleIsUniformAndKeepsCastlePairs) {
    LevelBattle b(Rivals(3));
    b.Begin();
    std::array<int, 4> heroAt{};
    std::map<int, int> rivalAt;
    const int trials = 4000;
    for (int t = 0; t < trials; ++t) {
        // Going back to the same layout makes each trial a single shuffle. Without it the counts
        // would describe a chain of shuffles, each applied to the last.
        PutBack(b);
        b.level->RandomizePositions();
        const Vector3 h = b.hero->transform().position();
        // Adding 0.5 before cutting off the fraction rounds to the nearest spot: x = 40 gives 2.5
        // and so spot 2, even if x is slightly off.
        const int spot = static_cast<int>(h.x / 20.0f + 0.5f);
        ASSERT_TRUE(spot >= 0 && spot < 4) << h.x;
        ++heroAt[spot];
        ASSERT_FLOAT_EQ(h.y, 0.5f);  // the hero keeps its own height
        ASSERT_FLOAT_EQ(b.heroCastle->transform().position().x, h.x);
        std::vector<float> taken{h.x};
        for (size_t i = 0; i < b.rivals.size(); ++i) {
            const Vector3 p = b.rivals[i]->transform().position();
            ASSERT_FLOAT_EQ(b.rivalCastles[i]->transform().position().x, p.x);
            // Castles change places only with other castles, so z stays 6 while x follows the
            // fighter.
            ASSERT_FLOAT_EQ(b.rivalCastles[i]->transform().position().z, 6);
            taken.push_back(p.x);
            if (i == 0) ++rivalAt[static_cast<int>(p.x / 20.0f + 0.5f)];
        }
        std::sort(taken.begin(), taken.end());
        ASSERT_EQ(taken, (std::vector<float>{0, 20, 40, 60}));  // four spots, each used once
    }
    // With 4000 trials and four spots, 1000 are expected for each. The standard deviation is about
    // 27, the square root of 4000 * 0.25 * 0.75.
    for (int n : heroAt) EXPECT_NEAR(n, trials / 4, 120);  // ~4.4 sigma
    for (auto& [spot, n] : rivalAt) EXPECT_NEAR(n, trials / 4, 120) << spot;
    // Rivals and their castles wait hidden for the opponent search.
    EXPECT_FALSE(b.rivals[0]->gameObject().activeSelf());
    EXPECT_FALSE(b.rivalCastles[0]->gameObject().activeSelf());
}

TEST(LevelStartSpots, NearestBallistaGoesToEachRivalTheRestToTheHero) {
    // Castles at x = 0 and 20 are nearest to the ballista at 18, and those at 40 and 60 to the one
    // at 45. Three rivals on four spots therefore always include a pair that shares one. The far
    // ballista is nearest to none of them and is left for the hero.
    LevelBattle b(Rivals(3, {{18, 0, 8}, {45, 0, 8}, {100, 0, 100}}));
    b.Begin();
    for (int t = 0; t < 50; ++t) {
        PutBack(b);
        // PutBack does not touch owners, so without this an owner from the last round could pass
        // for one set in this round.
        for (Balista* ba : b.balistas) ba->ActorBelong.Reset();
        b.level->RandomizePositions();
        std::map<Balista*, Actor*> owner;
        for (size_t i = 0; i < b.rivals.size(); ++i) {
            Castle* c = b.rivalCastles[i];
            Balista* nearest = nullptr;
            for (Balista* ba : b.balistas)
                if (!nearest ||
                    math::Distance(ba->transform().position(), c->transform().position()) <
                        math::Distance(nearest->transform().position(), c->transform().position()))
                    nearest = ba;
            // Two castles may point at the same ballista, although only one of their rivals can
            // own it.
            EXPECT_EQ(c->Balista.get(), nearest);
            owner[nearest] = b.rivals[i];  // a later rival takes a shared one over
        }
        Balista* heroBalista = nullptr;
        for (Balista* ba : b.balistas) {
            Actor* expected = owner.count(ba) ? owner[ba] : b.hero;
            EXPECT_EQ(ba->ActorBelong.get(), expected);
            if (expected == b.hero) heroBalista = ba;
            // Ballistas are hidden during the shuffle, just as the rivals and their castles are.
            EXPECT_FALSE(ba->gameObject().activeSelf());
        }
        EXPECT_EQ(b.heroCastle->Balista.get(), heroBalista);
    }
}

// Fewer ballistas than fighters (none at all, or one gone): no crash, no ballista to use.
TEST(LevelStartSpots, MissingBallistasAreNotUsed) {
    {
        LevelBattle b(Rivals(2));
        b.Begin();
        b.Step(2);
        for (Castle* c : b.rivalCastles) EXPECT_FALSE(c->Balista);
        EXPECT_FALSE(b.heroCastle->Balista);
    }
    {
        LevelBattle b(Rivals(2, {{0, 0, 0}}));
        // The level's list still has an entry for this ballista after the step, but its object is
        // gone. RandomizePositions has to skip it rather than hand it to a castle. The pointer in
        // b.balistas must not be used from here on.
        Destroy(&b.balistas[0]->gameObject());
        b.Step();
        b.level->RandomizePositions();
        for (Castle* c : b.rivalCastles) EXPECT_FALSE(c->Balista);
    }
}

TEST(LevelRefill, FullPilesNeverSpawn) {
    LevelBattle b(Rivals(1));
    // Short waits, so that the 30 seconds below cover many passes.
    b.level->minSpawntime = 1;
    b.level->MaxSpawnTime = 2;
    b.Begin();
    b.Step();
    const size_t objects = b.world->engine().objectCount();
    const size_t lying = b.level->ActiveBlocks.size();
    b.StepSeconds(30);
    // Equal counts show that the passes neither made an object nor moved a brick between the piles
    // and the pools.
    EXPECT_EQ(b.world->engine().objectCount(), objects);
    EXPECT_EQ(b.level->ActiveBlocks.size(), lying);
    EXPECT_TRUE(b.level->PooledBlocks.empty());
    EXPECT_EQ(SimplePool::InactiveCount(b.brick), b.level->preloadedBricks());
    for (Pile* p : b.piles) EXPECT_EQ(p->BlockCount(), 3);
}

// An emptied pile is refilled from the level's pool first, then from the shared pool;
// nothing new is made. A pile switched off with its bricks comes back before that.
TEST(LevelRefill, EmptyPileFromPoolsInactivePileFirst) {
    LevelBattle b(Rivals(1));
    b.Begin();
    b.Step();
    const int bricks = b.BlocksInWorld();
    Pile* pile = b.piles[0];
    std::vector<Block*> old = pile->Blocks();
    ASSERT_EQ(old.size(), 3u);
    // Two bricks go to the level's own pool and the third leaves with a carrier, so the pile is
    // empty and one of its bricks can't come back. The refill then needs two bricks from the
    // level's pool and one from the shared pool.
    b.level->ReturnToPool(*old[0]);
    b.level->ReturnToPool(*old[1]);
    auto* carrier = b.world->Create("Carrier");
    b.level->RemoveActive(*old[2]);
    old[2]->state = BlockState::Carried;
    old[2]->transform().SetParent(&carrier->transform());
    EXPECT_EQ(pile->BlockCount(), 0);
    EXPECT_EQ(b.level->PooledBlocks.size(), 2u);

    Pile* other = b.piles[1];
    // Switched off with its three bricks still inside. They are also taken out of ActiveBlocks, so
    // the checks below can tell that the pass put them back.
    other->gameObject().SetActive(false);
    for (Block* blk : other->Blocks()) b.level->RemoveActive(*blk);
    EXPECT_TRUE(b.level->SpawnPass());
    EXPECT_TRUE(other->gameObject().activeSelf());
    EXPECT_EQ(pile->BlockCount(), 0);  // one pile a pass
    for (Block* blk : other->Blocks()) {
        EXPECT_NE(std::find(b.level->ActiveBlocks.begin(), b.level->ActiveBlocks.end(), blk),
                  b.level->ActiveBlocks.end());
        // Returning bricks start at scale zero and grow into view, so right after the pass they
        // have no size yet.
        EXPECT_EQ(blk->transform().localScale(), Vector3(0));
    }

    b.level->ForceToSpawn = true;
    EXPECT_TRUE(b.level->SpawnPass());
    // The pass uses up the request, so one ForceToSpawn forces a single pass.
    EXPECT_FALSE(b.level->ForceToSpawn);
    std::vector<Block*> now = pile->Blocks();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_TRUE(std::find(now.begin(), now.end(), old[0]) != now.end());
    EXPECT_TRUE(std::find(now.begin(), now.end(), old[1]) != now.end());
    EXPECT_TRUE(b.level->PooledBlocks.empty());
    // Only the third brick came from the shared pool, because the level's pool held just two.
    EXPECT_EQ(SimplePool::InactiveCount(b.brick), b.level->preloadedBricks() - 1);
    for (size_t k = 0; k < now.size(); ++k) {
        // Reused bricks have to look like fresh ones whatever happened to them before: lying,
        // solid, kinematic and back on the layer that marks them as bricks of a pile.
        EXPECT_EQ(now[k]->state, BlockState::Lying);
        EXPECT_TRUE(now[k]->collider->enabled());
        EXPECT_TRUE(now[k]->rb->isKinematic());
        EXPECT_EQ(now[k]->gameObject().layer(), Layers::NameToLayer(BattleLayers::Stones));
    }
    // By now the growing is over, so scale and place are final.
    b.StepSeconds(0.3);
    for (Block* blk : now) {
        EXPECT_EQ(blk->transform().localScale(), b.level->initialBlockScale);
        bool atSlot = false;
        for (const Vector3& slot : pile->positions)
            atSlot |= math::Distance(slot, blk->transform().position()) < 1e-4f;
        EXPECT_TRUE(atSlot);
    }
    EXPECT_EQ(b.BlocksInWorld(), bricks);  // reused, never made
    // Both piles are full again, and a pass that finds nothing to do says so by returning false.
    EXPECT_FALSE(b.level->SpawnPass());    // nothing left to refill
}

TEST(LevelRefill, RunsAfterTheStartSignalAndStopsAtTheEnd) {
    LevelBattle b(Rivals(1));
    b.level->minSpawntime = 2;
    b.level->MaxSpawnTime = 3;
    // Steps without Begin, so the level is awake but the start signal has not been sent.
    b.Step();
    for (Block* blk : b.piles[0]->Blocks()) b.level->ReturnToPool(*blk);
    EXPECT_EQ(b.piles[0]->BlockCount(), 0);
    b.Step();
    EXPECT_EQ(b.piles[0]->BlockCount(), 0);
    // Longer than the longest wait of 3 seconds, so a refill that ignored the missing signal would
    // have shown by now.
    b.StepSeconds(5);
    EXPECT_EQ(b.piles[0]->BlockCount(), 0);  // no start signal yet
    b.gm->OnGameStart.Invoke();
    b.StepSeconds(1);
    EXPECT_EQ(b.piles[0]->BlockCount(), 0);  // the first pass only waits
    // 3.5 seconds after the signal, one full wait is over and the pile has been filled.
    b.StepSeconds(2.5);
    EXPECT_EQ(b.piles[0]->BlockCount(), 3);

    // The pass under way when the battle ends is the last one.
    b.gm->LooseGame();
    for (Block* blk : b.piles[0]->Blocks()) b.level->ReturnToPool(*blk);
    // Longer than one wait, so the pass that was already under way can finish. Whatever it put
    // back is taken out again, and the 10 seconds that follow would show any further pass.
    b.StepSeconds(4);
    for (Block* blk : b.piles[0]->Blocks()) b.level->ReturnToPool(*blk);
    b.StepSeconds(10);
    EXPECT_EQ(b.piles[0]->BlockCount(), 0);
}

TEST(LevelRefill, WaitBounds) {
    struct Case {
        AB variant;
        float passed;
        float lo, hi;
    };
    // Balancing: (min - k, max - k) with k = passed / 45, never below 0.
    const Case cases[] = {{AB::Control1, 0, 10, 24},  {AB::Control1, 900, 10, 24},
                          {AB::Balancing, 0, 10, 25}, {AB::Balancing, 450, 0, 15},
                          {AB::Balancing, 900, 0, 5}, {AB::Balancing, 2000, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ABName(c.variant)) + " after " + std::to_string(c.passed));
        LevelBattle b(LevelBattle::Options{c.variant, 1, {1}, {}, 300});
        float lo = 1e9f, hi = -1e9f;
        bool whole = true;
        // For the widest range, 15 seconds, a draw lands within 0.1 of a given end about once in
        // 150 times, so 3000 draws come close to both ends almost without fail.
        for (int i = 0; i < 3000; ++i) {
            const float w = b.level->NextSpawnWait(c.passed);
            lo = std::min(lo, w);
            hi = std::max(hi, w);
            whole &= w == std::floor(w);
        }
        EXPECT_GE(lo, c.lo);
        EXPECT_LE(hi, c.hi);
        EXPECT_NEAR(lo, c.lo, 0.1f);
        EXPECT_NEAR(hi, c.hi, 0.1f);
        // Balancing draws fractions, which 3000 draws are sure to show. The exception is the case
        // where both bounds are 0 and each wait is exactly 0.
        EXPECT_EQ(whole, c.variant != AB::Balancing || c.hi == 0);
    }
}

TEST(LevelRivals, LastDeathStartsTheWinOnce) {
    LevelBattle b(Rivals(2));
    b.users->UserData.Progress.SetLevel(7);
    b.Begin();
    b.level->DeleteEnemy(*b.rivals[0]);
    b.level->DeleteEnemy(*b.rivals[0]);  // the same death reported twice
    // Counting the repeated report would bring EnemyCount to 0 and win the battle with a rival
    // still alive.
    EXPECT_EQ(b.level->EnemyCount, 1);
    EXPECT_FALSE(b.gm->IsWinRoutineRunning());
    b.level->DeleteEnemy(*b.rivals[1]);
    EXPECT_EQ(b.level->EnemyCount, 0);
    EXPECT_TRUE(b.gm->IsWinRoutineRunning());
    b.level->DeleteEnemy(*b.rivals[1]);
    // By now the win has been asked for again by a repeated death and by a second routine, while
    // the first routine is still running.
    b.world->engine().StartRoutine(nullptr, b.gm->WinGame());  // and a shortcut on top
    // 3000 steps of 1/60 second are 50 seconds, a limit that turns a win that never comes into a
    // failure instead of an endless loop.
    ASSERT_TRUE(b.StepUntil([&] { return b.gm->GameEnd; }, 3000));
    // Gives a second win time to show itself before the counts are checked.
    b.StepSeconds(3);
    EXPECT_EQ(b.winShown, 1);
    // Level 7 was set before the battle, so 8 means that the progress was raised and saved once. A
    // second win would give 9.
    EXPECT_EQ(b.OnDisk().Progress.Level(), 8);
    EXPECT_TRUE(b.level->Enemies.empty());
}

// ---------------------------------------------------------------- bricks

namespace {

// Starts each test with one brick of the pile already in flight, in the variant where bricks are
// thrown. The two effect prefabs are empty objects, known by their names, so a test can see
// whether an effect was shown and whether it went back to its pool.
class ThrownBricks : public ::testing::Test {
protected:
    ThrownBricks() : b(LevelBattle::Options{AB::ShootingBricks, 1, {3}, {}, 300}) {
        shatter = Prefab("TestShatter", [](GameObject&) {});
        fx = Prefab("TestFx", [](GameObject&) {});
        auto* pm = b.world->Create("ParticleManager")->AddComponent<ParticleManager>();
        pm->ThrownBrick = shatter;
        pm->FuseBomb = fx;
        pm->BuildMap();
        b.Begin();
        b.Step();
        brick = b.piles[0]->Blocks()[0];
        Throw(*brick);
    }
    // Puts a brick into the condition of a throw: off the level's list, without a parent, flying,
    // on the Thrown layer and with a moving body. Layer and state are set together, because a
    // brick that has landed or been pooled must not count as thrown.
    void Throw(Block& blk) {
        b.level->RemoveActive(blk);
        blk.transform().SetParent(nullptr);
        blk.state = BlockState::Flying;
        blk.gameObject().SetLayer(Layers::NameToLayer(BattleLayers::Thrown));
        blk.rb->SetKinematic(false);
    }
    // Calls the brick's handler directly with a hand-made collision, so no physics step is needed.
    // It names the castle's model, child 0, since that is the object with the collider.
    void Hit(Block& blk, Castle& c) {
        Collision hit;
        hit.gameObject = &c.transform().GetChild(0)->gameObject();
        hit.transform = &hit.gameObject->transform();
        blk.OnCollisionEnter(hit);
    }
    // Counts entries instead of looking for one, so a brick that was pooled twice shows as 2.
    size_t Pooled(Block& blk) {
        return static_cast<size_t>(
            std::count(b.level->PooledBlocks.begin(), b.level->PooledBlocks.end(), &blk));
    }
    LevelBattle b;
    Prefab shatter, fx;
    Block* brick = nullptr;
};

}  // namespace

TEST_F(ThrownBricks, HeroBrickOnItsOwnCastleDoesNothing) {
    brick->isBelongToHero = true;
    Hit(*brick, *b.heroCastle);
    EXPECT_TRUE(brick->gameObject().activeSelf());
    EXPECT_EQ(Pooled(*brick), 0u);
    // The brick is still in its throw, so it keeps its mark and can go on to hit something else.
    EXPECT_TRUE(brick->isBelongToHero);
    EXPECT_FLOAT_EQ(b.heroCastle->StackCount, 50);
    EXPECT_EQ(SimplePool::InactiveCount(shatter), 0);
    EXPECT_EQ(b.world->Find("TestShatter"), nullptr);
}

TEST_F(ThrownBricks, HittingARivalCastleDamagesItAndPoolsTheBrick) {
    brick->isBelongToHero = true;
    Hit(*brick, *b.rivalCastles[0]);
    EXPECT_FALSE(brick->isBelongToHero);
    EXPECT_FALSE(brick->gameObject().activeSelf());
    EXPECT_EQ(brick->state, BlockState::Pooled);
    EXPECT_EQ(Pooled(*brick), 1u);
    EXPECT_TRUE(brick->rb->isKinematic());
    // 50 is the count MakeCastle gives each castle. The test asks only for a loss, not for a
    // certain amount.
    EXPECT_LT(b.rivalCastles[0]->StackCount, 50);
    EXPECT_NE(b.world->Find("TestShatter"), nullptr);
    EXPECT_NE(b.world->Find("TestFx"), nullptr);
    b.StepSeconds(3.2);
    EXPECT_EQ(SimplePool::InactiveCount(shatter), 1);  // the shatter went back to its pool
}

// A brick pooled by a fighter it hit in the same step, or already landed, is past its throw.
TEST_F(ThrownBricks, OnlyABrickStillInItsThrowCounts) {
    b.level->ReturnToPool(*brick);
    // The brick is already in the pool. Handling the hit would add it a second time, and two later
    // refills could then hand out the same brick.
    Hit(*brick, *b.rivalCastles[0]);
    EXPECT_EQ(Pooled(*brick), 1u);
    EXPECT_FLOAT_EQ(b.rivalCastles[0]->StackCount, 50);

    Block* landed = b.piles[0]->Blocks()[0];
    Hit(*landed, *b.rivalCastles[0]);  // lying on the Stones layer
    EXPECT_TRUE(landed->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(b.rivalCastles[0]->StackCount, 50);

    M_AB::Singleton()->CurrentAB = AB::Control1;  // no throwing in this variant
    Block* other = b.piles[0]->Blocks()[1];
    // This brick really is in flight, so the variant is the only reason left for ignoring the hit.
    Throw(*other);
    Hit(*other, *b.rivalCastles[0]);
    EXPECT_TRUE(other->gameObject().activeSelf());
}

TEST_F(ThrownBricks, PoolingStopsTheFlight) {
    // The callback below may run after the brick is gone, so it holds a Ref that it can test
    // instead of the bare pointer.
    Ref<Block> ref(brick);
    const Vector3 from = brick->transform().position();
    // With a kinematic body only the tweens move the brick, so any movement after pooling has to
    // come from a tween that was left running.
    brick->rb->SetKinematic(true);
    brick->ThrowTween = Tweens::Move(brick->transform(), from + Vector3(0, 0, 25), 1).OnComplete([this, ref] {
        if (ref) b.level->AddActive(*ref);  // the thrower's landing step
    });
    // The spin is not kept in ThrowTween, so stopping that tween alone would leave the pooled
    // brick turning.
    Tweens::Rotate(brick->transform(), Vector3(0, 720, 0), 1, RotateMode::FastBeyond360);
    b.StepSeconds(0.3);
    b.level->ReturnToPool(*brick);
    const Vector3 at = brick->transform().position();
    const Quaternion turned = brick->transform().rotation();
    // Goes past the end of both one-second tweens, so a landing step that was still pending would
    // have run.
    b.StepSeconds(1.5);
    EXPECT_EQ(brick->transform().position(), at);
    EXPECT_LT(math::Angle(brick->transform().rotation(), turned), 1e-3f);  // the spin stopped too
    // A landing that still ran would list the brick as lying in the level while it waits in the
    // pool, and both places could then use it.
    EXPECT_EQ(std::count(b.level->ActiveBlocks.begin(), b.level->ActiveBlocks.end(), brick), 0);
    EXPECT_EQ(Pooled(*brick), 1u);
}

TEST_F(ThrownBricks, CollectJumpsOntoTheStackInTheCarrierColour) {
    Block* lying = b.piles[0]->Blocks()[1];
    auto* stack = b.world->Create("Stack");
    stack->transform().SetPosition({3, 1, 3});
    // The steps of a pickup before Collect: the brick leaves the level's list and hangs under the
    // stack, so the target given to Collect is local to that stack.
    b.level->RemoveActive(*lying);
    lying->transform().SetParent(&stack->transform());
    lying->transform().SetLocalRotation(math::Euler(0, 40, 0));
    int collected = 0;
    lying->OnCollect().Subscribe([&](Actor& a) {
        EXPECT_EQ(&a, static_cast<Actor*>(b.hero));
        ++collected;
    });
    const Color blue(0.1f, 0.3f, 0.9f, 1);
    lying->Collect({0, 0.4f, 0}, blue, 0.4f, *b.hero);
    // The event fires within Collect itself, before the jump has moved the brick.
    EXPECT_EQ(collected, 1);
    // The subscribers are dropped after the call, so a brick that is pooled and collected again
    // does not call old ones.
    EXPECT_TRUE(lying->OnCollect().Empty());  // one-shot
    EXPECT_EQ(lying->CurrentColor(), blue);
    b.StepSeconds(0.4);
    EXPECT_LT(math::Distance(lying->transform().localPosition(), Vector3(0, 0.4f, 0)), 1e-4f);
    EXPECT_EQ(lying->transform().localScale(), Block::CarriedScale);
    // The tilt of 40 degrees set above is gone, so bricks lie straight on the stack.
    EXPECT_LT(math::Angle(lying->transform().localRotation(), math::Identity), 0.01f);

    lying->isBelongToHero = true;
    lying->SetBackToLevelMat();
    // Resetting the material also takes the hero's mark off, so a reused brick does not count as
    // the hero's.
    EXPECT_FALSE(lying->isBelongToHero);
    EXPECT_EQ(lying->CurrentColor(), Battle::SkinColor);
}

TEST_F(ThrownBricks, ADroppedBrickSettlesWhereItLies) {
    auto* ground = b.world->Create("Ground");
    // The ground is 1 thick and centred at -0.5, so its top is at y = 0. It lies far from the
    // level's own objects, so the brick can land only on it.
    ground->transform().SetPosition({50, -0.5f, 50});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    brick->transform().SetPosition({50, 1.5f, 50});
    brick->collider->SetEnabled(true);
    // The dropped brick can't be picked up while it falls. Its body is still moving from Throw,
    // which is what lets AddActive hand it over to settling.
    brick->gameObject().SetLayer(Layers::NameToLayer(BattleLayers::UnCollectable));
    brick->state = BlockState::Lying;
    b.level->AddActive(*brick);
    b.Step(3);
    EXPECT_FALSE(brick->rb->isKinematic());
    EXPECT_EQ(brick->state, BlockState::Settling);
    // Up to 10 seconds to come to rest. Becoming kinematic is the sign that settling has ended,
    // and by then the layer and state have to be those of a brick that can be collected.
    ASSERT_TRUE(b.StepUntil([&] { return brick->rb->isKinematic(); }, 600));
    EXPECT_EQ(brick->gameObject().layer(), Layers::NameToLayer(BattleLayers::Stones));
    EXPECT_EQ(brick->state, BlockState::Lying);
    EXPECT_LT(brick->transform().position().y, 0.5f);
}

TEST_F(ThrownBricks, AFlyingBrickDoesNotSettle) {
    // The move takes 2 seconds and the check comes at 1.5, while the brick is still in its throw.
    // Settling it here would freeze it in the air and make it collectable.
    brick->ThrowTween = Tweens::Move(brick->transform(), brick->transform().position() + Vector3(0, 0, 5), 2);
    b.StepSeconds(1.5);
    EXPECT_FALSE(brick->rb->isKinematic());
    EXPECT_EQ(brick->gameObject().layer(), Layers::NameToLayer(BattleLayers::Thrown));
}
