/*
 * Builds a complete level in code, so battle tests need no level file. The constructor puts a
 * castle for the hero, the rivals with their castles, ballistas and piles under a Level object
 * that is switched off, fills the Level's lists and switches it on at the end. The hero stands
 * outside that object. Tests choose the amounts through Options, then drive the battle with the
 * calls inherited from Battle and look at the level through the public pointers.
 */
#pragma once
#include <vector>

#include "BattleFixture.h"
#include "battle/BattleLayers.h"
#include "battle/Block.h"
#include "battle/Level.h"
#include "battle/Pile.h"
#include "fighters/Enemy.h"
#include "fighters/Hero.h"
#include "platform/core/Layers.h"
#include "platform/core/Prefab.h"
#include "platform/core/SimplePool.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "siege/Balista.h"
#include "siege/Castle.h"

// A small island built by hand: the hero with its castle, rivals with theirs in a row,
// piles of bricks and, when asked, ballistas.
class LevelBattle : public Battle {
public:
    // Some tests fill this by position, as in Options{variant, 1, {1}, {}, 300}, so the order of
    // the fields matters.
    struct Options {
        AB variant = AB::Control1;
        int rivals = 3;
        std::vector<int> piles{3, 3};  // bricks per pile
        std::vector<platform::Vector3> balistas;
        float battleSeconds = 300;
    };

    // A brick that lies still: its body is kinematic until a test or the game lets it move. Block
    // is added last, when the collider, body and renderer are already on the object.
    static platform::Prefab BrickPrefab() {
        return platform::Prefab("TestBrick", [](platform::GameObject& root) {
            root.SetLayer(platform::Layers::NameToLayer(BattleLayers::Stones));
            root.AddComponent<platform::BoxCollider>();
            root.AddComponent<platform::Rigidbody>()->SetKinematic(true);
            root.AddComponent<platform::MeshRenderer>();
            root.AddComponent<Block>();
        });
    }

    explicit LevelBattle(const Options& o)
        : Battle(o.variant, o.battleSeconds, 1.0 / 60.0), brick(BrickPrefab()) {
        using namespace platform;
        // The game manager and the level get the same prefab, so SimplePool::InactiveCount(brick)
        // covers the bricks of both.
        gm->PooledBlock = brick;
        gm->BlockMaterialClear = std::make_shared<Material>("Mats/tas_clear");

        auto* heroObject = world->Create("Hero");
        heroObject->transform().SetPosition({0, 0.5f, 0});
        hero = heroObject->AddComponent<Hero>();

        root = world->Create("Level");
        root->SetActive(false);  // built first, woken once complete
        level = root->AddComponent<Level>();
        level->PooledBlock = brick;
        heroCastle = MakeCastle("HeroCastle", {0, 0, 6});
        level->PlayerCastle = heroCastle;
        auto* start = world->Create("PlayerStart", &root->transform());
        start->transform().SetPosition({0, 0.5f, 0});
        level->playerStartPos = start;

        for (int i = 0; i < o.rivals; ++i) {
            // Rivals stand at x = 20, 40, 60 and so on, with the hero at 0. The shuffle tests
            // divide x by 20 to get a spot number, and PutBack repeats these positions.
            const float x = 20.0f * static_cast<float>(i + 1);
            auto* g = world->Create("Rival" + std::to_string(i), &root->transform());
            g->transform().SetPosition({x, 0, 0});
            Enemy* e = g->AddComponent<Enemy>();
            Castle* c = MakeCastle("RivalCastle" + std::to_string(i), {x, 0, 6});
            // The link is set in both directions for rivals. The hero's castle gets no owner here,
            // since LevelStart checks that the battle makes that link.
            c->ActorBelong = e;
            e->Castles.emplace_back(c);
            level->Enemies.emplace_back(e);
            rivals.push_back(e);
            rivalCastles.push_back(c);
        }
        for (size_t i = 0; i < o.balistas.size(); ++i) {
            auto* g = world->Create("Balista" + std::to_string(i), &root->transform());
            g->transform().SetPosition(o.balistas[i]);
            balistas.push_back(g->AddComponent<Balista>());
            level->Balistas.emplace_back(balistas.back());
        }

        auto* rig = world->Create("PileRig", &root->transform());
        level->PileRig = rig;
        for (size_t p = 0; p < o.piles.size(); ++p) {
            auto* pileObject = world->Create("Pile" + std::to_string(p), &rig->transform());
            pileObject->transform().SetPosition({-10.0f * static_cast<float>(p + 1), 0, -10});
            Pile* pile = pileObject->AddComponent<Pile>();
            auto* sphere = pileObject->AddComponent<SphereCollider>();
            sphere->SetTrigger(true);
            // Bricks lie 0.6 apart from the centre, so the fourth is at 1.8 and a fifth, at 2.4,
            // would lie beyond this radius.
            sphere->SetRadius(2);
            pile->collider = sphere;
            pile->BlockLayer = Layers::GetMask({BattleLayers::Stones});
            for (int k = 0; k < o.piles[p]; ++k) {
                const Vector3 slot =
                    pileObject->transform().position() + Vector3(0.6f * static_cast<float>(k), 0.2f, 0);
                GameObject* b = Instantiate(brick, slot, math::Identity, &pileObject->transform());
                // LevelStart expects the level to take over this scale as initialBlockScale, the
                // size that refilled bricks grow to.
                b->transform().SetLocalScale({0.5f, 0.2f, 0.6f});
                // Slots are stored as world positions, one for each brick, so their number is also
                // the size of a full pile.
                pile->positions.push_back(slot);
                level->ActiveBlocks.emplace_back(b->GetComponent<Block>());
            }
            piles.push_back(pile);
        }
        root->SetActive(true);
    }

    // Needs root to exist, since the castle is hung under it. The collider sits on a child model,
    // and the thrown brick tests reach it as child 0, so the model has to stay the first child.
    Castle* MakeCastle(const std::string& name, platform::Vector3 at) {
        using namespace platform;
        auto* g = world->Create(name, &root->transform());
        g->transform().SetPosition(at);
        auto* model = world->Create(name + "Model", &g->transform());
        model->SetLayer(Layers::NameToLayer(BattleLayers::Castle));
        model->AddComponent<BoxCollider>();
        Castle* c = g->AddComponent<Castle>();
        c->StackCount = 50;
        castles.push_back(c);
        return c;
    }

    // Goes through all the engine's objects rather than the piles, so carried and pooled bricks
    // count too and a newly made one can't go unnoticed.
    int BlocksInWorld() const {
        int n = 0;
        for (auto& g : world->engine().objects()) n += g->GetComponent<Block>() != nullptr;
        return n;
    }

    platform::Prefab brick;
    platform::GameObject* root = nullptr;
    Level* level = nullptr;
    Hero* hero = nullptr;
    Castle* heroCastle = nullptr;
    // These pointers own nothing and go stale when a test destroys the object. rivals[i] goes with
    // rivalCastles[i], while castles holds the hero's castle first and the rivals' after it.
    std::vector<Enemy*> rivals;
    std::vector<Castle*> rivalCastles, castles;
    std::vector<Balista*> balistas;
    std::vector<Pile*> piles;
};
