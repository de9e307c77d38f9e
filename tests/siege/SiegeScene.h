/*
 * Builds castles, ballistas, bricks and fighters from bare objects in a TestWorld and wires their
 * fields by hand. The constructor makes the inactive manager and level first, because fighters,
 * castles and ballistas are all entered in the level's lists as they are built. A castle is
 * switched on once its fields are filled, while the other pieces are handed back inactive. A test
 * builds what it needs, calls StartBattle to raise the start signal, and can ask Pooled whether a
 * brick has reached the level's pool.
 */
#pragma once
// Small battle scenes built by hand for the siege tests. The fighters, the level and
// the battle controller stay inactive: they are plain data here (their own rules are
// tested with their folders), so only the siege components run.
#include <memory>
#include <string>
#include <vector>

#include "battle/Block.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "fighters/Actor.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "siege/Balista.h"
#include "siege/Castle.h"
#include "siege/CircleShape.h"
#include "support/TestWorld.h"

namespace siegetest {

using namespace platform;

// Range and drop radii of the hand-built level models, level 1..6.
inline float RangeOf(int index) {
    // The index counts from 0, so the first model gets 6.0 and the sixth, index 5, gets 9.0.
    return 6.0f + 0.6f * static_cast<float>(index);
}
inline float DropOf(int index) {
    // Runs from 2.5 at index 0 to 5.0 at index 5, which keeps the drop zone smaller than the range
    // at each level.
    return 2.5f + 0.5f * static_cast<float>(index);
}

// A parse failure is recorded with the parser's message but does not stop the test, so the caller
// then receives an empty pointer.
inline std::shared_ptr<const AnimatorController> Controller(const std::string& json) {
    std::string error;
    auto c = AnimatorController::Parse(json, "test", error);
    EXPECT_TRUE(c) << error;
    return c;
}

// The level models' controller: "Change" plays 0.5 s, then leads into "Changed".
inline const char* kCastleLevelJson = R"({
  "name": "CastleLevelTest", "parameters": [],
  "layers": [{"name": "Base", "default": "Idle", "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Change", "length": 0.5, "loop": false, "transitions": [{"to": "Changed", "exitTime": 1.0, "duration": 0}]},
    {"name": "Changed", "length": 1, "loop": true}]}]})";

class SiegeScene {
public:
    // The scene keeps a reference to the world and plain pointers to what it creates, so the world
    // has to outlive the scene.
    explicit SiegeScene(test::TestWorld& w) : world(w) {
        gm = Inactive("GameManager")->AddComponent<GameManager>();
        level = Inactive("Level")->AddComponent<Level>();
    }

    GameObject* Inactive(std::string name, Transform* parent = nullptr) {
        // The object is switched off before the caller adds a component, so the component lands on
        // an inactive object.
        GameObject* g = world.Create(std::move(name), parent);
        g->SetActive(false);
        return g;
    }

    template <class T>
    T* Fighter(const std::string& name, Vector3 at) {
        GameObject* g = Inactive(name);
        g->transform().SetPosition(at);
        T* a = g->AddComponent<T>();
        a->level = level;
        a->StackOffset = 0.2f;
        // A fighter has to be in both lists, once as an actor and once as a target for damage. An
        // Enemy also joins Enemies; for a Hero that line is discarded at compile time, so a Hero
        // pointer need not fit that list.
        level->Actors.emplace_back(a);
        level->Damageable.emplace_back(a);
        if constexpr (std::is_same_v<T, Enemy>) level->Enemies.emplace_back(a);
        return a;
    }
    Hero* MakeHero(Vector3 at = {0, 0, 0}) { return Fighter<Hero>("Hero", at); }
    Enemy* MakeRival(const std::string& name, Vector3 at) { return Fighter<Enemy>(name, at); }

    Block* Brick() {
        GameObject* g = Inactive("Brick");
        Block* b = g->AddComponent<Block>();
        // The state matches where GiveBricks puts the brick, on a fighter's back.
        b->state = BlockState::Carried;
        return b;
    }
    void GiveBricks(Actor& a, int n) {
        // Bricks only enter the list; they are neither parented to the actor nor moved to it. A
        // count of zero or less adds nothing.
        for (int i = 0; i < n; ++i) a.BackStack.emplace_back(Brick());
    }

    // Handles to the parts a test wants to look at. models[i] is the object named "Level" plus i +
    // 1, and ring and ring2 are the same shapes the castle holds.
    struct CastleParts {
        Castle* castle = nullptr;
        GameObject* root = nullptr;
        std::vector<GameObject*> models;
        CircleShape* ring = nullptr;
        CircleShape* ring2 = nullptr;
    };

    // Six level models with range, drop zone and bar anchor, an animator with "Change"
    // each; the rings under visualSprite, the label and the rebuild hint.
    CastleParts MakeCastle(Actor* owner, Vector3 at, float stack = 0, bool withAnimators = false) {
        CastleParts p;
        // The root stays inactive while its children and fields are put together; it is switched
        // on as the last step.
        p.root = Inactive("Castle");
        p.root->transform().SetPosition(at);
        Transform& r = p.root->transform();
        for (int i = 0; i < Castle::LevelCount; ++i) {
            GameObject* model = world.Create("Level" + std::to_string(i + 1), &r);
            GameObject* range = world.Create("RangeAnchor", &model->transform());
            // The collider radius is 1, so the reach comes from the scale alone: the third model,
            // index 2, reaches 7.2.
            range->transform().SetLocalScale(Vector3(RangeOf(i)));
            range->AddComponent<SphereCollider>()->SetRadius(1);
            range->GetComponent<SphereCollider>()->SetTrigger(true);
            GameObject* drop = world.Create("DropPoint", &model->transform());
            drop->transform().SetLocalScale(Vector3(DropOf(i)));
            drop->AddComponent<SphereCollider>()->SetRadius(1);
            drop->GetComponent<SphereCollider>()->SetTrigger(true);
            GameObject* bar = world.Create("BarAnchor", &model->transform());
            bar->transform().SetLocalPosition({0, 3.0f + static_cast<float>(i), 0});
            auto* box = model->AddComponent<BoxCollider>();
            // The footprint grows with the level, from 2 x 2 to 7 x 7, at a constant height of 3.
            // Centring the box at half that height puts its bottom on the model's origin.
            box->SetSize({2.0f + static_cast<float>(i), 3, 2.0f + static_cast<float>(i)});
            box->SetCenter({0, 1.5f, 0});
            if (withAnimators) model->AddComponent<Animator>()->SetController(Controller(kCastleLevelJson));
            // Just the first model starts visible, which agrees with the label text "1" set below.
            model->SetActive(i == 0);
            p.models.push_back(model);
        }
        GameObject* rings = world.Create("Rings", &r);
        for (int k = 0; k < 2; ++k) {
            GameObject* ring = world.Create("Ring" + std::to_string(k), &rings->transform());
            ring->AddComponent<MeshRenderer>();
            (k == 0 ? p.ring : p.ring2) = ring->AddComponent<CircleShape>();
        }
        GameObject* label = world.Create("Label", &r);
        GameObject* hint = world.Create("Rebuild", &r);
        hint->SetActive(false);

        p.castle = p.root->AddComponent<Castle>();
        Castle& c = *p.castle;
        c.ActorBelong = owner;
        c.StackCount = stack;
        c.visualSprite = rings;
        c.visualSpriteShape = p.ring;
        c.visualSpriteShape2 = p.ring2;
        c.lvl = label->AddComponent<WorldText>();
        c.lvl->text = "1";
        c.RebuildPopUp = hint;
        // A castle may have no owner; it is then listed only among the level's damageable things.
        if (owner) owner->Castles.emplace_back(&c);
        level->Damageable.emplace_back(&c);
        // Switched on last, so the castle wakes with its models, rings, label and hint in place.
        // Doing it earlier would start it with empty references.
        p.root->SetActive(true);
        return p;
    }

    // The ballista of `castle`, built hidden as the level leaves it at set-up.
    Balista* MakeBalista(Actor* owner, Castle* castle, Vector3 at) {
        // This object is not switched on here; a test that wants the ballista running has to do it
        // or cause it.
        GameObject* g = Inactive("Balista");
        g->transform().SetPosition(at);
        GameObject* rig = world.Create("StackRig", &g->transform());
        rig->transform().SetLocalPosition({0, 1, 0});
        GameObject* zone = world.Create("DropPoint", &g->transform());
        // As with the castle, the sphere radius is 1, so the drop zone reaches 2.2.
        zone->transform().SetLocalScale(Vector3(2.2f));
        auto* sphere = zone->AddComponent<SphereCollider>();
        sphere->SetRadius(1);
        sphere->SetTrigger(true);
        GameObject* marker = world.Create("LoadMarker", &g->transform());
        auto* markerRenderer = marker->AddComponent<MeshRenderer>();
        GameObject* label = world.Create("Label", &g->transform());
        Balista* b = g->AddComponent<Balista>();
        b->ActorBelong = owner;
        b->StackRig = rig;
        b->DropCollider = sphere;
        b->renderers.emplace_back(markerRenderer);
        b->tmp = label->AddComponent<WorldText>();
        // Without a castle the ballista is still entered in the level's list, but no castle points
        // to it.
        if (castle) castle->Balista = b;
        level->Balistas.emplace_back(b);
        return b;
    }

    // The battle starts: every subscriber of the start signal runs.
    void StartBattle() {
        // Set before the signal, so a subscriber that reads the flag already sees the battle as
        // started.
        gm->isStarted = true;
        gm->OnGameStart.Invoke();
    }

    // Compares addresses, so it answers for this very brick and not for one in an equal state.
    bool Pooled(Block* b) const {
        for (auto& p : level->PooledBlocks)
            if (p.get() == b) return true;
        return false;
    }

    test::TestWorld& world;
    GameManager* gm;
    Level* level;
};

}  // namespace siegetest
