/*
 * Exercises how a rival behaves in battle: its looks, what it does after a pickup, whom it bumps,
 * how it attacks and how it dies. The tests mostly call its handlers (Collect, OnTriggerEnter,
 * Die) directly and then read its stack, NavTarget and agent destination; they step the world only
 * for what needs time to pass. In the battle tests the ground and the actors come first and
 * BeginBattle after them, and where the choice of brick matters, PoolLooseBricks then clears the
 * field before the test lays its own. Random rules are checked either by shares over many trials
 * with a tolerance, or by seeding the shared Random so that the wanted branch comes up.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "HeroScene.h"
#include "data/UserDataManager.h"
#include "data/UserDataManagerSingleton.h"
#include "fighters/AIAttackBehaviour.h"
#include "platform/core/Random.h"
#include "platform/render/OffscreenMarker.h"
#include "platform/nav/NavMesh.h"
#include "siege/Balista.h"

using namespace platform;

namespace {

class RivalRules : public HeroScene {
protected:
    // Gives the collider to pass to another actor's OnTriggerEnter. An actor without a capsule
    // gets one as a trigger, and later calls find that same one again.
    Collider* Body(Actor& a) {
        auto* c = a.gameObject().GetComponent<CapsuleCollider>();
        if (!c) {
            c = a.gameObject().AddComponent<CapsuleCollider>();
            c->SetTrigger(true);
        }
        return c;
    }
    Vector3 Destination(const Enemy& e) const { return e.agent->destination(); }
    // Compares on the ground plane only, since a destination may differ in height from the object
    // it was set for. Both points are copies, so flattening them leaves the caller's values alone.
    static bool Near(Vector3 a, Vector3 b) {
        a.y = b.y = 0;
        return math::Distance(a, b) < 0.3f;
    }
    // The seed whose next draw of 0..9999 falls below `below`.
    static uint64_t SeedDrawingBelow(int below) {
        // The search has no upper bound, so `below` must be above 0: with 0 no draw could ever
        // qualify and the loop would not end.
        for (uint64_t s = 1;; ++s) {
            Random r(s);
            if (r.Range(0, 9999) < below) return s;
        }
    }
};

TEST_F(RivalRules, LooksDependOnThePlayersLevel) {
    UserDataManager users(world.dataDir());
    world.Create("UserData")->AddComponent<UserDataManagerSingleton>()->userDataManager = &users;
    // Creates `count` rivals at the level set beforehand and returns how many got a costume and
    // how many a hat; an id of 0 counts as bare.
    auto dress = [&](int count) {
        int costumes = 0, hats = 0;
        for (int i = 0; i < count; ++i) {
            GameObject* g = world.Create("Rival" + std::to_string(i));
            g->SetActive(false);
            auto* e = g->AddComponent<Enemy>();
            g->SetActive(true);  // looks are chosen on creation
            costumes += e->CostumeId > 0;
            hats += e->hatID > 0;
            EXPECT_LE(e->CostumeId, Enemy::CostumeCount);
            EXPECT_LE(e->hatID, Enemy::HatCount);
        }
        return std::pair{costumes, hats};
    };
    // Below the level where looks begin the rule is absolute, so not one of 200 rivals may be
    // dressed, and no tolerance is needed.
    for (int level : {1, 2}) {
        users.UserData.Progress.SetLevel(level);
        EXPECT_EQ(dress(200), std::pair(0, 0)) << "level " << level;
    }
    // At level 10 a costume comes 34 times in 100 and a hat 59 times.
    users.UserData.Progress.SetLevel(10);
    const auto [costumes, hats] = dress(1000);
    // With 1000 independent draws the spread is about 15 for either count, so 50 allows a little
    // over three standard deviations.
    EXPECT_NEAR(costumes, 340, 50);
    EXPECT_NEAR(hats, 590, 50);
}

// Repeats one pickup thousands of times and counts where the rival heads. The castle at x 15, the
// ballista at x -15 and the brick at z 25 lie far apart, so a destination can match only one of
// them.
TEST_F(RivalRules, AfterAPickupALoadedRivalSometimesDeliversAndTakesTheBallistaOnlyWhenItCan) {
    BakeGround();
    Enemy* rival = MakeRival("Rival", {0, 0, 0});
    Castle* home = MakeCastle("Home", {15, 0, 0}, 0, rival);
    GameObject* ballistaObject = world.Create("Ballista");
    ballistaObject->transform().SetPosition({-15, 0, 0});
    auto* ballista = ballistaObject->AddComponent<Balista>();
    home->Balista = ballista;
    BeginBattle();
    PoolLooseBricks();
    Carry(*rival, 10);
    const Vector3 farBrick{0, 0, 25};  // beyond the near search
    MakeBrick(farBrick);

    struct Case {
        int castleIndex;
        int ballistaBricks;
        bool ballistaThere;
        bool ballistaBuilt;
        double ballistaShare;  // of all pickups
    };
    // The share 0.9 * 0.25 * 0.4 is 0.09, or about 270 of 3000 pickups. All deliveries together
    // make 0.9 * 0.25 = 0.225, about 675, so in those rows some 405 go to the castle.
    const Case cases[] = {
        {3, 4, true, true, 0.9 * 0.25 * 0.4},
        {5, 0, true, true, 0.9 * 0.25 * 0.4},
        {2, 0, true, true, 0},   // the home castle is not grown enough
        {3, 5, true, true, 0},   // the ballista is fed
        {3, 5, true, false, 0.9 * 0.25 * 0.4},  // half built: the count is its progress
        {3, 0, false, true, 0},  // no ballista in this level
    };
    const int trials = 3000;
    for (const Case& c : cases) {
        home->castleIndex = c.castleIndex;
        ballista->StackCount = c.ballistaBricks;
        ballista->isActiveted = c.ballistaBuilt;
        home->Balista = c.ballistaThere ? ballista : nullptr;
        int toCastle = 0, toBallista = 0;
        for (int i = 0; i < trials; ++i) {
            Block* b = MakeBrick({0, 0, 0.5f});
            // Resets the destination, or a delivery chosen in the previous trial would be counted
            // again when this pickup changes nothing.
            rival->agent->SetDestination(farBrick);
            rival->Collect(*b->collider, *b);
            ASSERT_EQ(rival->BackStack.size(), 11u);
            toCastle += Near(Destination(*rival), home->transform().position());
            toBallista += Near(Destination(*rival), ballistaObject->transform().position());
            // Takes the eleventh brick off again, so that each trial starts from a stack of ten.
            rival->BackStack.pop_back();
            level->ReturnToPool(*b);
        }
        SCOPED_TRACE("castle index " + std::to_string(c.castleIndex));
        // The sum is the same in all rows: when the ballista is ruled out, its share goes to the
        // castle instead of being lost.
        EXPECT_NEAR(static_cast<double>(toCastle + toBallista) / trials, 0.9 * 0.25, 0.03);
        EXPECT_NEAR(static_cast<double>(toBallista) / trials, c.ballistaShare, 0.02);
    }
}

// A castle stands on its own drop point, which is cut out of the navigation mesh: a rival
// going home walks to the ground inside the area, pours, and once empty goes collecting again.
TEST_F(RivalRules, ARivalGoingHomePoursAtItsWallsAndGoesBackToCollectingWhenEmpty) {
    const Vector3 home{15, 0, 0};
    // The walkable slab is centred at -0.5 and 1 high, so its top is at height 0. The obstacle
    // reaches 1.6 to each side of the castle's centre, which is why a sample within 0.5 of that
    // centre must find no mesh.
    ASSERT_TRUE(NavMesh::Get().Bake(
        {NavMeshSource::Box(NavMeshSource::Kind::Walkable, Matrix4(1.0f), {0, -0.5f, 0}, {GroundSize, 1, GroundSize}),
         NavMeshSource::Box(NavMeshSource::Kind::Obstacle, Matrix4(1.0f), home + Vector3(0, 1.5f, 0), {3.2f, 3, 3.2f})}));
    Vector3 unused;
    ASSERT_FALSE(NavMesh::Get().SamplePosition(home, unused, 0.5f)) << "the castle's footprint must be off the mesh";
    MakeHero({-30, 0, -30});
    Enemy* rival = MakeRival("Rival", {0, 0, 0});
    Castle* castle = MakeCastle("Home", home, 0, rival);
    BeginBattle();
    PoolLooseBricks();
    Carry(*rival, 11);
    const Vector3 farBrick{-20, 0, 20};
    MakeBrick(farBrick);
    // The collider's radius is in local units; the scale turns it into the world distance that
    // insideDropArea compares with.
    const float dropRadius = castle->Dropcollider->radius() * castle->Dropcollider->transform().lossyScale().x;
    auto insideDropArea = [&](Vector3 p) {
        p.y = 0;
        return math::Distance(p, home) < dropRadius;
    };
    // Pickups until one sends it home (about one in four).
    bool goingHome = false;
    // At a chance of 0.225 each, 200 pickups without a delivery are practically impossible. A
    // pickup that does not send the rival home is undone; the one that does stays on its back.
    for (int i = 0; i < 200 && !goingHome; ++i) {
        Block* b = MakeBrick(rival->transform().position() + Vector3(0, 0, 0.5f));
        rival->agent->SetDestination(farBrick);
        rival->Collect(*b->collider, *b);
        goingHome = insideDropArea(Destination(*rival));
        if (!goingHome) {
            rival->BackStack.pop_back();
            level->ReturnToPool(*b);
        }
    }
    ASSERT_TRUE(goingHome) << "no pickup sent the rival into its drop area";
    const size_t carried = rival->BackStack.size();

    world.StepSeconds(6);
    EXPECT_TRUE(rival->BackStack.empty());
    // Eleven bricks plus the deciding pickup make 12, and 12 * 2.75 gives a castle stack of 33.
    EXPECT_NEAR(castle->StackCount, static_cast<float>(carried) * 2.75f, 0.01f);
    // Emptied, it is on its way to a brick and moving, not standing at the wall.
    EXPECT_FALSE(insideDropArea(Destination(*rival)));
    const Vector3 at = rival->transform().position();
    world.StepSeconds(1);
    // A new destination alone would not prove that the agent was released after pouring, so the
    // distance actually walked is checked too.
    EXPECT_GT(math::Distance(rival->transform().position(), at), 2.0f);
}

TEST_F(RivalRules, TwoRivalsBumpingBothLoseTheirStacks) {
    Enemy* a = MakeRival("A", {0, 0, 0});
    Enemy* b = MakeRival("B", {0, 0, 1});
    BeginBattle();
    Carry(*a, 5);
    Carry(*b, 7);
    world.Step();
    // The contact is reported once to each side, with the other one's collider.
    a->OnTriggerEnter(*Body(*b));
    b->OnTriggerEnter(*Body(*a));
    EXPECT_TRUE(a->BackStack.empty());
    EXPECT_TRUE(b->BackStack.empty());
    // A dead rival ignores contacts.
    Carry(*a, 2);
    // Only the rival whose handler runs is dead here, and that is enough for the living one to
    // keep its two bricks.
    b->isAlive = false;
    b->OnTriggerEnter(*Body(*a));
    EXPECT_EQ(a->BackStack.size(), 2u);
}

TEST_F(RivalRules, AThrownBrickAngersTheRivalAndHoldsItsAgentBriefly) {
    BakeGround();
    Enemy* rival = MakeRival("Rival", {0, 0, 0});
    BeginBattle();
    world.Step(20);  // anger has fallen below 0 meanwhile, without a bound
    EXPECT_LT(rival->anger, 0);
    rival->anger = 10;
    Block* brick = MakeBrick({0, 1, 0});
    // Turns a lying brick into one in flight: off the lying list, in the Flying state and on the
    // Thrown layer.
    level->RemoveActive(*brick);
    brick->state = BlockState::Flying;
    brick->gameObject().SetLayer(Layers::NameToLayer(BattleLayers::Thrown));
    rival->OnTriggerEnter(*brick->collider);
    // The hit adds 5 to the 10 set above. It is read before the next step because anger falls as
    // frames pass.
    EXPECT_FLOAT_EQ(rival->anger, 15);
    EXPECT_FALSE(rival->agent->enabled());
    // The hold is checked from both sides: the agent is still off after about 0.27 s and back on
    // after a total of 0.5 / 1.1, about 0.45 s.
    world.StepSeconds(0.3 / 1.1);
    EXPECT_FALSE(rival->agent->enabled());
    world.StepSeconds(0.2 / 1.1);
    EXPECT_TRUE(rival->agent->enabled());
}

// Covers three cases: a target taken while the rival wanders, one taken while it walks back, and
// one it had already given up.
TEST_F(RivalRules, ATakenTargetSendsTheRivalToAnotherBrickUnlessItWalksBack) {
    BakeGround();
    MakeHero({30, 0, 30});
    Enemy* rival = MakeRival("Rival", {0, 0, 0});
    BeginBattle();
    PoolLooseBricks();
    for (int i = 0; i < 6; ++i) MakeBrick({-20.0f + 8 * i, 0, 20});

    for (bool walkingBack : {false, true}) {
        SCOPED_TRACE(walkingBack ? "walking back" : "wandering");
        Block* picked = MakeBrick({0, 0, 0.5f});
        // Seeded right before the pickup, so that the pickup's draw falls under WanderChance and
        // the rival picks a brick as its target.
        Random::Get().Seed(SeedDrawingBelow(Enemy::WanderChance));
        rival->Collect(*picked->collider, *picked);
        Block* target = rival->NavTarget.As<Block>();
        ASSERT_NE(target, nullptr);
        ASSERT_NE(target, picked);
        rival->iscollectingBack = walkingBack;
        hero->Collect(*target->collider, *target);  // someone else is first
        if (walkingBack) {
            EXPECT_EQ(rival->NavTarget.As<Block>(), target);
        } else {
            Block* next = rival->NavTarget.As<Block>();
            ASSERT_NE(next, nullptr);
            EXPECT_NE(next, target);
            EXPECT_EQ(next->state, BlockState::Lying);
            EXPECT_TRUE(Near(Destination(*rival), next->transform().position()));
        }
        // Cleared so that the flag does not carry over into the checks after the loop.
        rival->iscollectingBack = false;
    }
    // The handler went with the brick: another pickup of a former target changes nothing.
    const Block* now = rival->NavTarget.As<Block>();
    Block* other = MakeBrick({5, 0, 5});
    hero->Collect(*other->collider, *other);
    EXPECT_EQ(rival->NavTarget.As<Block>(), now);

    // A target the rival turned away from no longer steers it when someone else takes it.
    Block* former = nullptr;
    Block* chosen = nullptr;
    // Seeds that send the rival wandering, until its random pick moves to another brick.
    for (uint64_t seed = 1; seed < 2000 && (!former || !chosen || chosen == former); ++seed) {
        // Tries the seed on a temporary generator first, leaving the shared one untouched; seeds
        // that would not send the rival wandering are skipped.
        if (Random(seed).Range(0, 9999) >= Enemy::WanderChance) continue;
        Block* picked = MakeBrick({0, 0, 0.5f});
        Random::Get().Seed(seed);
        rival->Collect(*picked->collider, *picked);
        // The first wandering pickup fixes `former`; later ones overwrite `chosen` until the two
        // differ.
        if (!former) former = rival->NavTarget.As<Block>();
        else chosen = rival->NavTarget.As<Block>();
    }
    ASSERT_NE(former, nullptr);
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(chosen, former);
    hero->Collect(*former->collider, *former);
    // Had the rival still been listening to `former`, this pickup would have sent it to yet
    // another brick.
    EXPECT_EQ(rival->NavTarget.As<Block>(), chosen);
}

TEST_F(RivalRules, BricksPooledOrDestroyedAreDroppedFromTheRivalsChoices) {
    BakeGround();
    Enemy* rival = MakeRival("Rival", {0, 0, 0});
    BeginBattle();
    PoolLooseBricks();
    Block* only = MakeBrick({0, 0, 15});
    rival->GoBackToCollect();
    ASSERT_EQ(rival->NavTarget.As<Block>(), only);

    // Pooled while the rival walks to it (it hit a castle, or a castle took it).
    level->ActiveBlocks.clear();
    // With the list emptied first, `fresh` is the only brick left to choose once `only` goes back
    // to the pool.
    Block* fresh = MakeBrick({10, 0, 10});
    level->AddActive(*only);
    level->ReturnToPool(*only);
    world.Step();
    // One frame is enough for the rival to notice that its target was pooled and to choose again.
    EXPECT_EQ(rival->NavTarget.As<Block>(), fresh);
    EXPECT_TRUE(Near(Destination(*rival), fresh->transform().position()));

    // A pooled brick left in the lying list is never chosen and leaves the list.
    level->ReturnToPool(*fresh);
    level->ActiveBlocks.emplace_back(fresh);
    rival->GoBackToCollect();
    EXPECT_EQ(std::count(level->ActiveBlocks.begin(), level->ActiveBlocks.end(), fresh), 0);
    world.Step();
    EXPECT_NE(rival->NavTarget.As<Block>(), fresh);

    // A target destroyed outright (handed to a neutral castle) reads empty; nothing breaks.
    Block* doomed = MakeBrick({-10, 0, 10});
    PoolLooseBricks();
    // Emptying both lists leaves `doomed` as the only brick the level knows. It was put away with
    // the others, so its active flag, state and list entry are restored by hand.
    level->ActiveBlocks.clear();
    level->PooledBlocks.clear();
    doomed->gameObject().SetActive(true);
    doomed->state = BlockState::Lying;
    level->AddActive(*doomed);
    rival->GoBackToCollect();
    ASSERT_EQ(rival->NavTarget.As<Block>(), doomed);
    Destroy(&doomed->gameObject());
    world.Step(2);
    EXPECT_FALSE(rival->NavTarget);

    // With no brick at all the rival keeps its way; a way it cannot walk asks for a refill.
    level->ForceToSpawn = false;
    MakeBrick({500, 0, 500});  // off the island
    rival->GoBackToCollect();
    EXPECT_TRUE(level->ForceToSpawn);
}

TEST_F(RivalRules, TheRivalSpeedsUpBehindTheHeroAndSlowsOtherwise) {
    BakeGround();
    MakeHero({0, 0, 10});
    Enemy* rival = MakeRival("Rival", {0, 0, 0});
    BeginBattle();
    PoolLooseBricks();
    // A stopped agent keeps its place, so the distance to the hero changes only when the test
    // moves him, while the speed still adapts.
    rival->agent->SetStopped(true);
    rival->agent->SetSpeed(10);
    world.Step();
    // The step is 0.03 per frame: within 15 units of the hero, 10 becomes 10.03 after one frame.
    EXPECT_NEAR(rival->agent->speed(), 10 + 30 * 0.001f, 1e-4);
    // 200 more frames would add 6 if nothing held the speed back; the exact match shows that it
    // stops at the limit without overshooting.
    world.Step(200);
    EXPECT_FLOAT_EQ(rival->agent->speed(), Enemy::MaxAgentSpeed);
    hero->transform().SetPosition({0, 0, 20});  // beyond 15
    world.Step();
    EXPECT_NEAR(rival->agent->speed(), Enemy::MaxAgentSpeed - 0.03f, 1e-4);
    // Another 300 frames take off up to 9, enough to reach the lower limit, where the speed stays.
    world.Step(300);
    EXPECT_FLOAT_EQ(rival->agent->speed(), Enemy::MinAgentSpeed);
}

TEST_F(RivalRules, TheAttackRhythmAndFury) {
    SetVariant(AB::ShootingBricks);
    Enemy* rival = MakeRival("Rival", {0, 0, 0});
    BeginBattle();
    // Idle 3 or 4 s, then attacking 1, 2 or 3 s, again and again.
    std::vector<std::pair<bool, double>> runs;  // (attacking, seconds)
    double elapsed = 0;
    bool state = rival->isAttack;
    double since = 0;
    while (elapsed < 40) {
        world.Step();
        elapsed += world.time().deltaTime();
        // Held at 0 in every frame so that fury cannot disturb the plain rhythm being measured.
        rival->anger = 0;
        if (rival->isAttack != state) {
            // A run is stored only when the state flips, so the unfinished one at the end of the
            // 40 s is left out and cannot spoil the whole-second check.
            runs.emplace_back(state, elapsed - since);
            state = rival->isAttack;
            since = elapsed;
        }
    }
    // The longest idle and attack together last 7 s, so 40 s holds well over six runs.
    ASSERT_GE(runs.size(), 6u);
    for (const auto& [attacking, seconds] : runs) {
        const double rounded = std::round(seconds);
        EXPECT_NEAR(seconds, rounded, 0.02);
        if (attacking)
            EXPECT_TRUE(rounded >= 1 && rounded <= 3) << seconds;
        else
            EXPECT_TRUE(rounded >= 3 && rounded <= 4) << seconds;
    }
    // Above 90 the rival throws all the time, once its current pause is over.
    for (int i = 0; i < 8 * 120; ++i) {
        // Eight seconds outlast the longest pause of 4 s, so the fury is in force when the next
        // loop starts.
        rival->anger = 100;
        world.Step();
    }
    for (int i = 0; i < 60; ++i) {
        // Switching the attack off before each frame shows that fury turns it on again every time,
        // rather than just leaving it on.
        rival->isAttack = false;
        world.Step();
        EXPECT_TRUE(rival->isAttack) << i;
        rival->anger = 100;
    }
}

TEST_F(RivalRules, TheLastRivalsDefeatIsRecordedBeforeItLeavesTheLevel) {
    BakeGround();
    MakeHero({20, 0, 0});
    Enemy* first = MakeRival("First", {0, 0, 0});
    Enemy* last = MakeRival("Last", {-10, 0, 0});
    GameObject* markerObject = world.Create("Marker", &last->transform());
    auto* marker = markerObject->AddComponent<OffscreenMarker>();
    BeginBattle();
    // Both rivals are entered as chasing the hero, so that the test can see each death take its
    // entry out.
    hero->ChasingEnemies.emplace_back(first);
    hero->ChasingEnemies.emplace_back(last);

    first->Die();
    // One rival is still alive, so this death must not be recorded as the final one.
    EXPECT_FALSE(gm->finalEnemy);
    EXPECT_EQ(Hero::DefeatedPopupText, "<u>First</u>\nhas been defeated");
    EXPECT_EQ(level->EnemyCount, 1);

    Carry(*last, 4);
    last->Die();
    // Die takes the rival off the level's list, yet finalEnemy must still point to it afterwards.
    EXPECT_EQ(gm->finalEnemy.get(), last);
    EXPECT_FALSE(last->isAlive);
    EXPECT_TRUE(last->BackStack.empty());
    EXPECT_FALSE(last->agent->enabled());
    EXPECT_FALSE(marker->enabled());
    EXPECT_FALSE(last->healthBarBehaviour->gameObject().activeSelf());
    EXPECT_TRUE(level->Enemies.empty());
    EXPECT_EQ(level->EnemyCount, 0);
    EXPECT_TRUE(hero->ChasingEnemies.empty());
    EXPECT_TRUE(gm->IsWinRoutineRunning());
    // Its routines are over: no more decisions, no more choosing of bricks.
    MakeBrick({-10, 0, 5});
    // A brick now lies 5 units away; a choosing routine that was still running could change this
    // destination within the 30 frames.
    const Vector3 way = Destination(*last);
    world.Step(30);
    EXPECT_EQ(Destination(*last), way);
}

TEST_F(RivalRules, TheAttackStateCrossFadesToOneOfTheTwelveAttacks) {
    AIAttackBehaviour::Register();
    std::string error;
    auto controller = AnimatorController::Load(std::string(BS_SOURCE_DIR) + "/assets/animators/Fighter.json", error);
    ASSERT_TRUE(controller) << error;
    GameObject* g = world.Create("Figure");
    auto* anim = g->AddComponent<Animator>();
    anim->SetController(controller);
    // Indexed by state number: the attack states are named "2" to "13", so slots 0 and 1 stay
    // unused.
    std::vector<int> seen(14, 0);
    for (int i = 0; i < 200; ++i) {
        anim->Play("Attack");
        // Two frames after entering "Attack" the current state must already be one of the numbered
        // ones.
        world.Step(2);
        const AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
        int state = -1;
        for (int s = 2; s <= 13; ++s)
            if (info.IsName(std::to_string(s))) state = s;
        ASSERT_NE(state, -1) << "not in an attack state";
        ++seen[static_cast<size_t>(state)];
    }
    // If the twelve are equally likely, each comes up about 17 times in 200 plays, so a count of 0
    // means an attack that is never chosen.
    for (int s = 2; s <= 13; ++s) EXPECT_GT(seen[static_cast<size_t>(s)], 0) << s;
}

}  // namespace
