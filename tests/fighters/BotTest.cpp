#include <string>
#include <vector>

#include "HeroScene.h"
#include "app/variants/RewardedVideo.h"
#include "fighters/AutoplayBot.h"
#include "fighters/ReviveControlle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "siege/Collectable.h"
#include "siege/Collector.h"

using namespace platform;

namespace {

// A small island by hand: the hero between its home castle and a field of bricks, a neutral
// castle off to the side, and the battle bot at the controls.
class BotScene : public HeroScene {
protected:
    static constexpr int FieldBricks = 48;

    void Build(uint64_t seed, AutoplayBot::Steer steer = AutoplayBot::Steer::Finger) {
        BakeGround();
        MakeHero({0, 0, 0});
        Collect(*hero);
        home = MakeCastle("Home", {0, 0, -14}, 0, hero, {0.16f, 0.45f, 0.95f, 1});
        neutral = MakeNeutralCastle("Free", {18, 0, 6});
        for (int i = 0; i < FieldBricks; ++i)
            field.push_back(Vector3(-12.0f + 3 * static_cast<float>(i % 8), 0, 10.0f + 2.5f * static_cast<float>(i / 8)));
        AutoplayBot::Settings s;
        s.seed = seed;
        s.steer = steer;
        bot = &world.engine().AddSystem<AutoplayBot>(s);
    }
    // The pickup trigger hands touched bricks over, as in the game.
    void Collect(Actor& a) {
        GameObject* c = a.CollectCollider->gameObject().transform().parent() ? &a.CollectCollider->gameObject() : nullptr;
        ASSERT_NE(c, nullptr);
        c->AddComponent<Collector>()->Actor = &a;
    }
    void Start() {
        BeginBattle();
        PoolLooseBricks();
        for (const Vector3& p : field) MakeBrick(p);
    }
    int Lying() const {
        int n = 0;
        for (const auto& b : level->ActiveBlocks) n += b && b->state == BlockState::Lying;
        return n;
    }

    std::vector<Vector3> field;
    Castle* home = nullptr;
    Castle* neutral = nullptr;
    AutoplayBot* bot = nullptr;
};

class BotPlays : public BotScene {};

TEST_F(BotPlays, ItGathersPoursIntoItsCastleAndCapturesTheNeutralOne) {
    Build(7);
    Start();
    bool collected = false;
    // Poured into its own castles: the home castle, or the captured one beyond its capture.
    auto delivered = [&] { return home->StackCount > 0 || neutral->StackCount >= 3 * Castle::HeroPour; };
    ASSERT_TRUE(world.StepUntil(
        [&] {
            collected = collected || !hero->BackStack.empty();
            return hero->Castles.size() == 2 && delivered();
        },
        120 * 150))
        << "goal " << AutoplayBot::GoalName(bot->goal()) << ", carrying " << hero->BackStack.size() << ", home "
        << home->StackCount << ", neutral " << neutral->StackCount << ", lying " << Lying();
    EXPECT_TRUE(collected);
    EXPECT_EQ(neutral->ActorBelong.get(), hero);
    EXPECT_GE(neutral->StackCount, 0);
    EXPECT_TRUE(bot->inBattle());
}

TEST_F(BotPlays, TheStickSteersItAsWellAsAFinger) {
    Build(7, AutoplayBot::Steer::Stick);
    Start();
    EXPECT_TRUE(world.StepUntil([&] { return hero->BackStack.size() >= 5; }, 120 * 30));
}

TEST_F(BotPlays, ItKeepsAwayFromARivalABumpWouldCostItMore) {
    Build(3);
    Enemy* rival = MakeRival("Rival", {0, 0, 3});
    Start();
    rival->agent->SetEnabled(false);  // stands where it is
    Carry(*hero, 12);
    const float before = math::Distance(hero->transform().position(), rival->transform().position());
    world.Step(40);
    EXPECT_EQ(bot->goal(), AutoplayBot::Goal::Flee);
    EXPECT_GT(math::Distance(hero->transform().position(), rival->transform().position()), before + 1.5f);
    // A rival carrying as much is no threat: a bump costs both the same.
    Carry(*rival, 12);
    world.StepSeconds(0.5);
    EXPECT_NE(bot->goal(), AutoplayBot::Goal::Flee);
}

// Rivals fall only to archers here: one that walks into the hero's range is bumped there, so
// that it spills its stack and stays to gather it while the arrows come.
TEST_F(BotPlays, ItBumpsARivalThatStandsUnderItsArchers) {
    Build(5);
    Enemy* rival = MakeRival("Rival", {3, 0, -11});  // inside the home castle's range
    Start();
    rival->agent->SetEnabled(false);
    Carry(*rival, 6);
    world.Step(40);
    EXPECT_EQ(bot->goal(), AutoplayBot::Goal::Bump);
    EXPECT_TRUE(world.StepUntil(
        [&] { return math::Distance(hero->transform().position(), rival->transform().position()) < 1.2f; }, 120 * 4));
    // Out of the range it is left alone.
    rival->transform().SetPosition({-14, 0, 14});
    world.StepSeconds(0.5);
    EXPECT_NE(bot->goal(), AutoplayBot::Goal::Bump);
}

TEST_F(BotPlays, ItLeavesTheRangeOfARivalsCastle) {
    Build(5);
    Enemy* rival = MakeRival("Rival", {-14, 0, 14});
    Castle* theirs = MakeCastle("RivalHome", {3, 0, 2}, 10, rival);  // the hero starts inside its range
    Start();
    rival->agent->SetEnabled(false);
    const auto* range = theirs->ActiveCollider.get();
    ASSERT_NE(range, nullptr);
    const float radius = range->radius() * range->transform().lossyScale().x;
    auto inside = [&] {
        Vector3 d = hero->transform().position() - range->transform().position();
        d.y = 0;
        return math::Magnitude(d) < radius;
    };
    ASSERT_TRUE(inside());
    EXPECT_TRUE(world.StepUntil([&] { return !inside(); }, 120));
    // It goes on to the bricks beyond, round the range rather than through it, and leaves
    // the brick lying inside alone.
    MakeBrick(range->transform().position() + Vector3(1, 0, 0));
    const size_t before = level->ActiveBlocks.size();
    for (int i = 0; i < 120 * 4; ++i) {
        world.Step();
        ASSERT_FALSE(inside()) << "back in after " << i << " frames";
    }
    EXPECT_FALSE(hero->BackStack.empty());
    EXPECT_LT(level->ActiveBlocks.size(), before);
}

// Where bricks can be thrown, the bot spends them on a rival close by, not on one far off
// (a brick flies straight at where the rival stood).
TEST_F(BotPlays, ItThrowsAtARivalCloseByOnly) {
    SetVariant(AB::ShootingBricks);
    Build(11);
    Enemy* rival = MakeRival("Rival", {0, 0, 4});
    Start();
    rival->agent->SetEnabled(false);
    joystick->SetEnabled(false);  // the two stand where they are; only the bot's choice counts
    while (hero->BackStack.size() < 8) Carry(*hero, 1);
    struct Case {
        Vector3 at;
        bool throws;
    };
    for (const Case& c : {Case{{0, 0, 4}, true}, Case{{0, 0, 9}, false}}) {
        rival->transform().SetPosition(c.at);
        world.StepSeconds(1.5);  // the hero's target scan starts 1 s into the battle
        ASSERT_EQ(hero->Targeted.get(), static_cast<IDamageable*>(rival)) << c.at.z;
        EXPECT_EQ(bot->goal() == AutoplayBot::Goal::Throw, c.throws) << "rival at " << c.at.z << ", goal "
                                                                     << AutoplayBot::GoalName(bot->goal());
    }
}

TEST_F(BotPlays, ItGoesForAPowerUpInReach) {
    Build(9);
    GameObject* g = world.Create("Shield");
    g->transform().SetPosition({-8, 0, -3});
    auto* shield = g->AddComponent<Collectable>();
    shield->Ctype = Collectabletype::Shield;
    Start();
    world.Step(30);
    EXPECT_EQ(bot->goal(), AutoplayBot::Goal::PowerUp);
    EXPECT_TRUE(world.StepUntil(
        [&] { return math::Distance(hero->transform().position(), g->transform().position()) < 0.6f; }, 120 * 3));
    // Gone (picked or shrunk away): back to the bricks.
    shield->isactive = false;
    world.StepSeconds(1.2);
    EXPECT_NE(bot->goal(), AutoplayBot::Goal::PowerUp);
}

TEST_F(BotPlays, ItAcceptsTheReviveOfferThroughItsButton) {
    Build(5);
    GameObject* canvasObject = world.Create("ReviveCanvas");
    canvasObject->AddComponent<ui::RectTransform>();
    canvasObject->AddComponent<ui::Canvas>()->sortingOrder = 10;
    GameObject* buttonObject = world.Create("ReviveButton", &canvasObject->transform());
    auto* rect = buttonObject->AddComponent<ui::RectTransform>();
    rect->SetSizeDelta({500, 200});
    buttonObject->AddComponent<ui::Image>();
    auto* button = buttonObject->AddComponent<ui::Button>();
    GameObject* reviveObject = world.Create("ReviveControlle");
    reviveObject->SetActive(false);
    auto* revive = reviveObject->AddComponent<ReviveControlle>();
    revive->ReviveCanvas = canvasObject;
    revive->ReviveButton = button;
    reviveObject->SetActive(true);
    canvasObject->SetActive(false);
    Start();
    world.Step(10);

    hero->CurrentHealth = 1;
    hero->GetDamage(true, false);
    ASSERT_FALSE(hero->isAlive);
    ASSERT_TRUE(revive->IsOfferOpen());
    world.Step(5);
    ASSERT_EQ(sdk.rewardedRequests.size(), 1u) << "the bot did not press the offer";
    EXPECT_EQ(sdk.rewardedRequests[0], "RW_Revive");
    EXPECT_EQ(bot->revivesAccepted(), 1);
    sdk.Answer(true);
    world.Step(5);
    EXPECT_TRUE(hero->isAlive);
    EXPECT_TRUE(joystick->enabled());
    // Back on its feet it plays on.
    EXPECT_TRUE(world.StepUntil([&] { return !hero->BackStack.empty(); }, 120 * 20));
}

// The same seed plays the same battle; another seed another one.
struct Trace {
    Vector3 hero;
    size_t carried = 0;
    float home = 0;
    bool operator==(const Trace& o) const { return hero == o.hero && carried == o.carried && home == o.home; }
};

class SeededRun : public BotScene {
public:
    void TestBody() override {}
    Trace Play(uint64_t seed) {
        Build(seed);
        Start();
        world.StepSeconds(25);
        return {hero->transform().position(), hero->BackStack.size(), home->StackCount};
    }
};

TEST(BotDeterminism, TheSameSeedPlaysTheSameBattle) {
    auto play = [](uint64_t seed) {
        SeededRun run;
        return run.Play(seed);
    };
    const Trace a = play(11), b = play(11), c = play(12);
    EXPECT_TRUE(a == b) << a.hero.x << "," << a.hero.z << " vs " << b.hero.x << "," << b.hero.z;
    EXPECT_FALSE(a == c);
}

}  // namespace

// The shipped first level through the real scenes, headless, played by the bot to an outcome.
#include "app/ShellFixture.h"

namespace {

TEST(BotBattle, PlaysTheFirstLevelToAnOutcome) {
    Shell shell;
    AutoplayBot::Settings settings;
    settings.seed = 21;
    AutoplayBot& bot = shell.world->engine().AddSystem<AutoplayBot>(settings);
    ASSERT_TRUE(shell.world->engine().scenes().LoadScene("Opening"));
    ASSERT_TRUE(shell.WaitForScene("Game"));
    ASSERT_TRUE(shell.world->StepUntil([&] { return bot.inBattle(); }, 120 * 20)) << "the battle never started";
    Hero* hero = Hero::Instance();
    ASSERT_TRUE(hero);
    bool carried = false;
    // The battle's own clock ends it at the latest; the bound only catches a battle that hangs.
    const bool ended = shell.world->StepUntil(
        [&] {
            if (Hero* h = Hero::Instance()) carried = carried || !h->BackStack.empty();
            return bot.battlesFinished() > 0;
        },
        120 * 60 * 6);
    ASSERT_TRUE(ended) << bot.Summary();
    EXPECT_TRUE(carried) << "the hero never picked a brick up";
    EXPECT_NE(bot.outcomes()[0], AutoplayBot::Outcome::None);
    EXPECT_EQ(shell.sdk.progression.size(), 2u);  // started, then won or failed
}

}  // namespace
