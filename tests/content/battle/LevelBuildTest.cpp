/*
 * Builds shipped levels from their data files and compares the resulting object tree with the data
 * it came from. Both tests read a level through Shipped, pass it to LevelBuilder::Build and query
 * the root they get back. Each creates its TestWorld before building. Most checks run before a
 * frame is stepped, so they describe what the build itself leaves behind.
 */
#include <gtest/gtest.h>

#include "battle/Block.h"
#include "battle/Level.h"
#include "battle/LevelFile.h"
#include "battle/Pile.h"
#include "content/battle/BattleSetup.h"
#include "content/battle/LevelBuilder.h"
#include "fighters/Enemy.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/storage/Assets.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "siege/CollectableManager.h"
#include "siege/CollectableManagerNew.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// A failed read is recorded here with its summary, but EXPECT does not stop the caller. The data
// is returned either way, so callers assert that it is set before they build from it.
std::shared_ptr<const LevelData> Shipped(int n) {
    auto r = LevelFile::ReadFile(Assets::Root() / LevelFile::RelativePath(n), LevelFile::RelativePath(n));
    EXPECT_TRUE(r.ok()) << r.Summary();
    return r.data;
}

// Only the two names below are known; any other gives 0 instead of an error, so a new type needs a
// branch of its own here.
int CountInChildren(const GameObject& root, const char* what) {
    if (std::string(what) == "Castle") return static_cast<int>(root.GetComponentsInChildren<Castle>(true).size());
    if (std::string(what) == "Pile") return static_cast<int>(root.GetComponentsInChildren<Pile>(true).size());
    return 0;
}

// Every shipped level turns into the tree the battle code expects, with a baked mesh
// that every rival stands on.
TEST(LevelBuilder, ShippedLevelsBuildTheirWholeTree) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("LVL" + std::to_string(n));
        test::TestWorld world;
        auto data = Shipped(n);
        ASSERT_TRUE(data);
        GameObject* root = LevelBuilder::Build(data);
        ASSERT_TRUE(root);
        auto* level = root->GetComponent<Level>();
        ASSERT_TRUE(level);
        EXPECT_EQ(level->Data, data);
        EXPECT_EQ(level->minSpawntime, data->minSpawntime);
        EXPECT_EQ(level->MaxSpawnTime, data->MaxSpawnTime);
        EXPECT_EQ(level->Enemies.size(), data->rivals.size());
        EXPECT_EQ(level->Balistas.size(), data->balistas.size());
        // No frame has run yet, so the bricks must be registered in ActiveBlocks by the build and
        // not by a later start.
        EXPECT_EQ(static_cast<int>(level->ActiveBlocks.size()), data->BrickCount());
        EXPECT_EQ(CountInChildren(*root, "Castle"), static_cast<int>(data->castles.size()));
        EXPECT_EQ(CountInChildren(*root, "Pile"), static_cast<int>(data->piles.size()));
        ASSERT_TRUE(level->PlayerCastle);
        EXPECT_TRUE(level->playerStartPos);
        EXPECT_TRUE(NavMesh::Get().isBaked());

        // Rivals hold their home castle first, and that castle knows its owner.
        for (size_t i = 0; i < data->rivals.size(); ++i) {
            Enemy* e = level->Enemies[i].get();
            ASSERT_TRUE(e);
            ASSERT_FALSE(e->Castles.empty());
            Castle* home = e->Castles[0].get();
            ASSERT_TRUE(home);
            EXPECT_EQ(home->ActorBelong.get(), e);
            // homeCastle is an index into data->castles: a rival with homeCastle 2 must start with
            // the stack count of castles[2]. The check also relies on Enemies keeping the order of
            // data->rivals.
            EXPECT_EQ(home->StackCount, data->castles[static_cast<size_t>(data->rivals[i].homeCastle)].startStackCount);
        }
        int neutral = 0;
        // The comparison adds 1 for a neutral castle and 0 for an owned one.
        for (const auto& c : data->castles) neutral += c.owner == LevelData::Owner::Neutral;
        EXPECT_EQ(static_cast<int>(level->NeutralizedCastles.size()), neutral);
        // Neutral castles are held to the shared constant, not to the startStackCount in their
        // data.
        for (const Ref<Castle>& c : level->NeutralizedCastles) EXPECT_EQ(c->StackCount, Castle::NeutralStackCount);

        const bool spawner = data->powerUps.spawner != LevelData::SpawnerKind::None;
        // Either manager type satisfies a level that names a spawner; a level whose kind is None
        // must have neither.
        EXPECT_EQ(root->GetComponentInChildren<CollectableManager>(true) != nullptr ||
                      root->GetComponentInChildren<CollectableManagerNew>(true) != nullptr,
                  spawner);

        // Awake on the mesh: every rival's agent finds its place there.
        world.Step(2);
        for (const Ref<Enemy>& e : level->Enemies) {
            Vector3 hit;
            EXPECT_TRUE(NavMesh::Get().SamplePosition(e->transform().position(), hit, 1.0f))
                << e->gameObject().name() << " stands off the mesh";
        }
        // Level's own start keeps every pile: each found its bricks inside its sphere.
        EXPECT_EQ(CountInChildren(*root, "Pile"), static_cast<int>(data->piles.size()));
    }
}

TEST(LevelBuilder, BricksLieOnTheirSlotsInThePileTheyBelongTo) {
    test::TestWorld world;
    auto data = Shipped(1);
    ASSERT_TRUE(data);
    GameObject* root = LevelBuilder::Build(data);
    ASSERT_TRUE(root);
    auto piles = root->GetComponentsInChildren<Pile>(true);
    ASSERT_EQ(piles.size(), data->piles.size());
    // Piles are paired with their data by index, so the build has to create them in the order of
    // data->piles.
    for (size_t i = 0; i < piles.size(); ++i) {
        const auto& spot = data->piles[i];
        EXPECT_EQ(piles[i]->positions.size(), spot.brickSlots.size());
        // Slots and bricks are counted separately: a pile must know all its positions and also
        // have each one filled.
        EXPECT_EQ(piles[i]->BlockCount(), static_cast<int>(spot.brickSlots.size()));
        for (Transform* child : piles[i]->transform().children()) {
            auto* b = child->gameObject().GetComponent<Block>();
            if (!b) continue;
            // The brick's height is dropped so that stacking does not count as distance. With a
            // pile at the origin, a brick at (3, 2, 4) is measured from (3, 0, 4) and lies 5 away,
            // not about 5.39. The pile's own height is not dropped.
            EXPECT_LT(math::Distance(Vector3(b->transform().position().x, 0, b->transform().position().z),
                                     spot.pose.position),
                      spot.radius);
        }
    }
}

}  // namespace
