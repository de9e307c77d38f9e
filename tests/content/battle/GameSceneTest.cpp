#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/ShellFixture.h"
#include "app/flow/SceneTransition.h"
#include "battle/Block.h"
#include "battle/GameInstaller.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "battle/LevelFile.h"
#include "content/battle/BattleScene.h"
#include "content/battle/LevelBuilder.h"
#include "data/UserDataManager.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "fighters/JoystickController.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/storage/AssetService.h"
#include "platform/storage/Assets.h"
#include "session/stats/BattleStats.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "siege/CircleShape.h"
#include "siege/DropPad.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

GameInstaller* Installer() {
    return GameInstaller::singleton;
}

bool Arrived() {
    GameInstaller* i = Installer();
    return i && i->Level && Hero::Instance() && Hero::Instance()->gameObject().activeInHierarchy();
}

bool Uncovered() {
    return SceneTransition::Singleton && !SceneTransition::Singleton->InProgress();
}

// The game's assets in a folder of the test's own, so a level file can be broken.
class AssetsCopy {
public:
    explicit AssetsCopy(const fs::path& at) : root_(at / "assets") {
        fs::copy(fs::path(BS_SOURCE_DIR) / "assets", root_, fs::copy_options::recursive);
        Assets::SetRoot(root_);
    }
    ~AssetsCopy() { Assets::SetRoot({}); }
    fs::path Level(int n) const { return root_ / LevelFile::RelativePath(n); }

private:
    fs::path root_;
};

TEST(GameScene, TheSavedLevelPlaysItsLevelFile) {
    struct Case {
        int level;
        int file;
    } cases[] = {{1, 1}, {2, 2}, {7, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Shell shell;
        shell.SaveLevel(c.level);
        shell.world->engine().scenes().LoadScene("Opening");
        if (c.level >= 3) {
            ASSERT_TRUE(shell.WaitForScene("Meta"));
            ASSERT_TRUE(shell.world->StepUntil(Uncovered, 600));
            SceneTransition::Singleton->TranslateScene(AnvilScene::Game, false, "", false);
        }
        ASSERT_TRUE(shell.world->StepUntil([] { return Installer() != nullptr; }, 2000));
        int loaded = 0;
        bool childrenAsleepThen = false;
        Installer()->OnLoadcompleted.Subscribe([&] {
            ++loaded;
            childrenAsleepThen = Hero::Instance() && !Hero::Instance()->gameObject().activeInHierarchy();
        });
        ASSERT_TRUE(shell.world->StepUntil(Arrived, 600));
        EXPECT_EQ(loaded, 1);
        EXPECT_TRUE(childrenAsleepThen) << "the gameplay objects wake after the level has arrived";
        ASSERT_TRUE(Installer()->Level->Data);
        EXPECT_EQ(Installer()->Level->Data->fileNumber, c.file);
        EXPECT_EQ(GameInstaller::GameContainer->TryResolve<::Level>(), Installer()->Level.get());
        EXPECT_FALSE(Installer()->levelFailed());
        EXPECT_TRUE(shell.world->StepUntil(Uncovered, 600)) << "the cover lifts once the level is in";
        GameManager* gm = GameManager::Instance();
        ASSERT_TRUE(gm);
        EXPECT_FALSE(gm->isTestMode);
        EXPECT_TRUE(shell.world->StepUntil([gm] { return gm->isStarted; }, 120 * 30)) << "the battle starts";
    }
}

// Straight from one battle into the next (the win path below level 3): a fresh level
// comes in, and the old one is not taken for a level placed by hand.
TEST(GameScene, ABattleAfterABattleBringsItsLevelIn) {
    Shell shell;
    shell.SaveLevel(1);
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.world->StepUntil(Arrived, 2000));
    ASSERT_TRUE(shell.world->StepUntil(Uncovered, 600));
    Ref<Level> first = Installer()->Level;
    ContainerManager::MainContainer->Resolve<UserDataManager>().UserData.Progress.SetLevel(2);
    SceneTransition::Singleton->TranslateScene(AnvilScene::Game, false, "FS_OnWin", true);
    ASSERT_TRUE(shell.world->StepUntil([&first] { return !first && Installer() && Installer()->Level; }, 2000));
    EXPECT_EQ(Installer()->Level->Data->fileNumber, 2);
    EXPECT_FALSE(GameManager::Instance()->isTestMode);
    EXPECT_TRUE(shell.world->StepUntil(Uncovered, 600));
    EXPECT_EQ(Engine::Get().FindObjectsOfType<Level>(true).size(), 1u);
}

// A level file the game cannot use is named in the log with the checker's message, a notice
// says so, and the game goes back to the menu: never a crash, never a cover for ever.
TEST(GameScene, AnUnusableLevelFileGoesBackToTheMenu) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* logged;
    } cases[] = {
        {"dangling reference",
         [](const fs::path& p) {
             auto doc = nlohmann::json::parse(std::ifstream(p));
             doc["rivals"][0]["homeCastle"] = 9;
             std::ofstream(p) << doc.dump(2);
         },
         "rivals[0].homeCastle: no castle 9"},
        {"not JSON", [](const fs::path& p) { std::ofstream(p) << "{\n  \"kind\": \"level\",\n  oops\n}"; },
         "levels/LVL1.json:3:3: not valid JSON"},
        {"missing", [](const fs::path& p) { fs::remove(p); }, "levels/LVL1.json: no such level file"},
        {"too long",
         [](const fs::path& p) {
             // Still a good level, but longer than a level file may be.
             std::string text = nlohmann::json::parse(std::ifstream(p)).dump();
             std::ofstream(p) << text << std::string(LevelFile::MaxFileBytes, ' ');
         },
         "a level file may hold at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shell shell;
        AssetsCopy assets(shell.world->dataDir());
        c.spoil(assets.Level(1));
        shell.SaveLevel(1);
        test::LogCapture logs;
        shell.world->engine().scenes().LoadScene("Opening");
        ASSERT_TRUE(shell.WaitForScene("Game"));
        ASSERT_TRUE(shell.world->StepUntil([] { return Installer() && Installer()->levelFailed(); }, 600));
        EXPECT_TRUE(logs.Contains(c.logged));
        GameObject* notice = Installer()->LevelFailedNotice.get();
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->activeInHierarchy());
        EXPECT_FALSE(Level::Instance()) << "no half-built battle";
        EXPECT_TRUE(shell.world->StepUntil(Uncovered, 60)) << "the cover lifts for the notice";
        ASSERT_TRUE(shell.WaitForScene("Meta", 120 * 10));
        EXPECT_TRUE(shell.world->StepUntil(Uncovered, 600)) << "and lifts again over the menu";
    }
}

// A level placed in the scene by hand is played as it stands, with a player record of the
// scene's own, and nothing is loaded.
TEST(GameScene, ALevelPlacedByHandIsPlayedInTestMode) {
    Shell shell;
    shell.world->engine().scenes().Register("HandPlaced", 40, [](SceneBuild&) {
        auto r = LevelFile::ReadFile(Assets::Root() / LevelFile::RelativePath(2), "LVL2.json");
        ASSERT_TRUE(r.ok()) << r.Summary();
        LevelBuilder::Build(r.data);
        BattleScene::Build();
    });
    shell.world->engine().scenes().LoadScene("HandPlaced");
    shell.world->Step(3);
    ASSERT_TRUE(Installer());
    ASSERT_TRUE(Installer()->Level);
    EXPECT_EQ(Installer()->Level->Data->fileNumber, 2);
    EXPECT_TRUE(GameManager::Instance()->isTestMode);
    EXPECT_TRUE(Arrived());
    ASSERT_TRUE(Installer()->userDataManager);
    EXPECT_EQ(GameInstaller::GameContainer->TryResolve<UserDataManager>(), Installer()->userDataManager);
    shell.world->Step(30);
    auto* service = shell.world->engine().GetSystem<AssetService>();
    EXPECT_TRUE(!service || service->pending() == 0);
    EXPECT_EQ(Engine::Get().FindObjectsOfType<Level>(true).size(), 1u) << "no second level was brought in";
}

// The installer's resource path builds the level at once, without the asset service.
TEST(GameScene, TheResourcePathBuildsTheLevelAtOnce) {
    Shell shell;
    shell.SaveLevel(3);
    BattleScene::addressableLevel = false;
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.WaitForScene("Meta"));
    ASSERT_TRUE(shell.world->StepUntil(Uncovered, 600));
    SceneTransition::Singleton->TranslateScene(AnvilScene::Game, false, "", false);
    ASSERT_TRUE(shell.WaitForScene("Game"));
    BattleScene::addressableLevel = true;
    ASSERT_TRUE(Installer());
    EXPECT_TRUE(Installer()->Level) << "in the same frame the scene woke";
    ASSERT_TRUE(shell.world->StepUntil(Arrived, 10));
    EXPECT_EQ(Installer()->Level->Data->fileNumber, 3);
    EXPECT_TRUE(shell.world->StepUntil(Uncovered, 600));
}

// The whole chain on a shipped level with the real models and animators: the home castle
// reaching level 4 shows its ballista, twenty bricks build it, and its shot animation
// fires bricks that land on the rival's castle.
TEST(GameScene, AHomeCastleAtLevelFourOpensABallistaThatShootsTheRival) {
    struct Tally : BattleStats::Listener {
        int heroShots = 0;
        void OnStat(Stat stat, bool hero, int amount) override {
            if (stat == Stat::BallistaShot && hero) heroShots += amount;
        }
    } tally;
    Shell shell;
    shell.SaveLevel(1);
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.world->StepUntil(Arrived, 2000));
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm);
    ASSERT_TRUE(shell.world->StepUntil([gm] { return gm->isStarted; }, 120 * 30));
    BattleStats::Listener* before = BattleStats::listener();
    BattleStats::Listen(&tally);

    Hero* hero = Hero::Instance();
    Level* level = Level::Instance();
    ASSERT_TRUE(hero && level && !hero->Castles.empty());
    Castle* home = hero->Castles[0].get();
    ASSERT_TRUE(home && home->Balista);
    Balista* ballista = home->Balista.get();
    EXPECT_FALSE(ballista->gameObject().activeSelf()) << "hidden until level 4";
    ASSERT_FALSE(level->Enemies.empty());
    Castle* target = level->Enemies[0]->Castles[0].get();
    ASSERT_TRUE(target);
    target->StackCount = 60;

    home->StackCount = 121;
    home->calculate(false);
    home->EnableCastle(false);
    EXPECT_TRUE(ballista->gameObject().activeInHierarchy());
    EXPECT_TRUE(ballista->isInitialized);

    // The hero stands on the loading point with 26 bricks and no finger on the joystick.
    int handed = 0;
    for (size_t i = 0; handed < 26 && i < level->ActiveBlocks.size();) {
        Block* b = level->ActiveBlocks[i].get();
        if (!b || !b->collider) {
            ++i;
            continue;
        }
        hero->Collect(*b->collider, *b);  // takes it out of ActiveBlocks
        ++handed;
    }
    ASSERT_EQ(handed, 26);
    ASSERT_TRUE(JoystickController::singleton);
    JoystickController::singleton->isStop = true;  // as after the finger is lifted
    Vector3 spot = ballista->DropCollider->transform().position();
    spot.y = hero->transform().position().y;
    auto stand = [&] {
        hero->transform().SetPosition(spot);
        return ballista->isActiveted;
    };
    ASSERT_TRUE(shell.world->StepUntil(stand, 120 * 20)) << "loaded: " << ballista->StackCount;
    EXPECT_EQ(ballista->StackCount, Balista::BricksAfterBuild);
    EXPECT_TRUE(ballista->ActualCollider->enabled());

    const float full = target->StackCount;
    ASSERT_TRUE(shell.world->StepUntil([&] { return target->StackCount < full; }, 120 * 20))
        << "target " << (ballista->ToCastle ? ballista->ToCastle->gameObject().name() : "none");
    EXPECT_GE(tally.heroShots, 1);
    EXPECT_FLOAT_EQ(std::fmod(full - target->StackCount, Castle::HitDamage), 0);
    BattleStats::Listen(before);
}

// A rival whose home castle has reached level 4 goes on loading a half-built ballista:
// before it is built its count is loading progress, so "few bricks left" does not apply.
TEST(GameScene, ARivalGoesBackToFinishAHalfBuiltBallista) {
    Shell shell;
    shell.SaveLevel(1);
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.world->StepUntil(Arrived, 2000));
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(shell.world->StepUntil([gm] { return gm && gm->isStarted; }, 120 * 30));
    Level* level = Level::Instance();
    ASSERT_TRUE(level && !level->Enemies.empty());
    Enemy* rival = level->Enemies[0].get();
    Castle* home = rival->Castles[0].get();
    ASSERT_TRUE(home && home->Balista && rival->agent);
    Balista* ballista = home->Balista.get();
    home->StackCount = 121;
    home->calculate(false);
    home->EnableCastle(false);
    ASSERT_TRUE(ballista->isInitialized);
    ballista->StackCount = 11;  // one trip's worth loaded, not built yet
    shell.world->StepSeconds(1);  // the level-4 walls stand and are cut out of the mesh

    const Vector3 zone = ballista->DropCollider->transform().position();
    const float reach = ballista->DropCollider->radius() * ballista->DropCollider->transform().lossyScale().x;
    auto headingForTheBallista = [&] {
        Vector3 d = rival->agent->destination() - zone;
        d.y = 0;
        return rival->agent->hasPath() && math::Magnitude(d) < reach;
    };
    std::vector<Block*> load;
    for (size_t i = 0; load.size() < Enemy::DeliverAbove + 2 && i < level->ActiveBlocks.size(); ++i)
        if (Block* b = level->ActiveBlocks[i].get(); b && b->collider) load.push_back(b);
    ASSERT_EQ(load.size(), Enemy::DeliverAbove + 2u);
    for (Block* b : load) rival->Collect(*b->collider, *b);
    // Each brick picked up with a full load is a fresh chance to go delivering.
    bool chosen = headingForTheBallista();
    for (int i = 0; i < 300 && !chosen; ++i) {
        Block* top = rival->BackStack.back().get();
        rival->BackStack.pop_back();
        rival->Collect(*top->collider, *top);
        chosen = headingForTheBallista();
        shell.world->Step(1);
    }
    EXPECT_TRUE(chosen);
}

}  // namespace

// The pad drawn round a castle is the pour spot itself: standing just inside its edge pours,
// just outside does not, at the first level and after the castle has grown; it wears the
// colour of the castle's owner ring.
TEST(GameScene, TheDropPadShowsExactlyWhereACastleTakesBricks) {
    Shell shell;
    shell.SaveLevel(1);
    shell.world->engine().scenes().LoadScene("Opening");
    ASSERT_TRUE(shell.world->StepUntil(Arrived, 2000));
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm);
    ASSERT_TRUE(shell.world->StepUntil([gm] { return gm->isStarted; }, 120 * 30));
    Hero* hero = Hero::Instance();
    ASSERT_TRUE(hero && !hero->Castles.empty());
    Castle* home = hero->Castles[0].get();
    ASSERT_TRUE(home);
    DropPad* pad = home->GetComponentInChildren<DropPad>(true);
    ASSERT_TRUE(pad && pad->renderer);

    auto check = [&](const char* when) {
        shell.world->Step();
        const Transform& t = pad->transform();
        const float r = t.lossyScale().x;  // a unit disc scaled to the radius
        ASSERT_GT(r, 1.0f) << when;
        EXPECT_NEAR(t.lossyScale().z, r, 1e-3) << when;
        const Vector3 centre = t.position();
        for (const Vector3 dir : {Vector3{1, 0, 0}, Vector3{0, 0, -1}}) {
            const Vector3 ground{centre.x, hero->transform().position().y, centre.z};
            hero->transform().SetPosition(ground + dir * (r - 0.02f));
            EXPECT_TRUE(hero->IsInsideDropArea(*home)) << when;
            hero->transform().SetPosition(ground + dir * (r + 0.02f));
            EXPECT_FALSE(hero->IsInsideDropArea(*home)) << when;
        }
        const CircleShape* ring = home->visualSpriteShape2.get();
        ASSERT_TRUE(ring);
        const Color c = pad->renderer->MaterialForSlot(0)->color();
        EXPECT_NEAR(c.r, ring->Color.r, 1e-3) << when;
        EXPECT_NEAR(c.g, ring->Color.g, 1e-3) << when;
        EXPECT_NEAR(c.b, ring->Color.b, 1e-3) << when;
        EXPECT_LT(c.a, 1.0f) << when;  // the ground shows through
    };
    check("level 1");
    const float first = pad->transform().lossyScale().x;
    home->StackCount = 121;
    home->calculate(false);
    home->EnableCastle(false);
    check("level 4");
    EXPECT_GT(pad->transform().lossyScale().x, first);
}
