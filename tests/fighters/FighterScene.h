/*
 * Builds a small battle in code for fighter tests and stands in for the ad and analytics services.
 * The fixture's constructor points the global services at the test world's data folder and a
 * recording SDK, then creates the game manager, level, popups and camera; tests add fighters,
 * bricks and castles through the helpers and call Begin to start play. Components that need
 * references are mostly put on an inactive object, wired, and then activated, so whatever runs on
 * activation finds its fields set. The order of the data members matters, because it decides what
 * is still alive while the world is torn down.
 */
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/variants/AB.h"
#include "app/variants/M_AB.h"
#include "app/variants/RewardedVideo.h"
#include "battle/BattleLayers.h"
#include "battle/Block.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "fighters/Actor.h"
#include "fighters/DamageHealPopUpManager.h"
#include "fighters/HealthBarBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Prefab.h"
#include "platform/core/SimplePool.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldBar.h"
#include "platform/render/WorldText.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Preferences.h"
#include "siege/Castle.h"
#include "siege/CircleShape.h"
#include "support/TestWorld.h"

// Answers what the fighters ask of the advertising SDK; rewarded videos wait for the test.
class FighterSdk : public platform::sdk::AdsAnalyticsSdk, public platform::sdk::AnalyticsSdk {
public:
    bool rewardedAvailable = true;
    std::vector<std::string> rewardedRequests, designEvents;
    std::vector<std::function<void(bool)>> held;

    std::optional<std::string> GetCohort() override { return std::nullopt; }
    std::vector<std::string> GetABTests() override { return {}; }
    void GameStarted(const std::string&) override {}
    void GameFinished(bool, float, const std::string&) override {}
    void CustomEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    bool IsInterstitialAvailable() override { return false; }
    // Completion is reported at once even though no interstitial is available, so a caller that
    // waits for it can carry on.
    void ShowInterstitial(std::function<void()> done, bool, const std::string&) override {
        if (done) done();
    }
    void SetInterstitialDisplayConditions(float, float, int, float) override {}
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo(std::function<void(bool)> done, const std::string& placement) override {
        // Nothing is answered here: the placement is recorded and the callback parked, which
        // leaves the game waiting until the test calls Answer.
        rewardedRequests.push_back(placement);
        held.push_back(std::move(done));
    }
    platform::EventHandle SubscribeRewardedVideoLoaded(std::function<void(bool)>) override { return {}; }
    void UnsubscribeRewardedVideoLoaded(platform::EventHandle) override {}
    void ShowCrossPromo(std::function<void(const platform::sdk::CrossPromoAsset&)>,
                        std::function<void(platform::sdk::CrossPromoFailure)>) override {}
    void ShowPrivacySettings(std::function<void()> closed) override {
        if (closed) closed();
    }
    void DesignEvent(const std::string& name) override { designEvents.push_back(name); }
    // Ends the video on screen.
    void Answer(bool watched) {
        // The callbacks are taken out before they run, because one of them may ask for another
        // video and so add to held during the loop. Such a request waits for the next Answer;
        // those pending now get the same result.
        auto pending = std::move(held);
        held.clear();
        for (auto& f : pending) f(watched);
    }
};

// A rival as far as the rules of the fighter core go: its defeat clears isAlive before the
// shared death steps, as a rival's does.
class TestRival : public Actor {
public:
    int deaths = 0;
    void Die() override {
        // Counts each call, so a fighter killed twice shows as 2 instead of passing for one death.
        ++deaths;
        isAlive = false;
        Actor::Die();
    }
};

// A battle built by hand: battle controller, level, popups and a camera over the origin,
// with helpers for fighters, bricks and castles. Nothing starts until Begin().
class FighterScene : public ::testing::Test {
protected:
    using Vector3 = platform::Vector3;
    using GameObject = platform::GameObject;
    // Shared by the brick prefab, the stack template and bricks taken back from the pool, so that
    // they agree in size.
    static inline const Vector3 BrickScale{0.495f, 0.18f, 0.629f};

    FighterScene() {
        // The names must be defined before a helper asks NameToLayer for them, as MakeBrick does
        // with Stones.
        for (const char* l : {BattleLayers::Stones, BattleLayers::Thrown, BattleLayers::UnCollectable,
                              BattleLayers::Castle, BattleLayers::DeadAI})
            platform::Layers::Define(l);
        platform::DataFolder::Set(world.dataDir());
        prefs = std::make_unique<platform::Preferences>(world.dataDir() / "prefs.sqlite");
        platform::PlayerPrefs::Use(prefs.get());
        platform::sdk::Sdk::Use(&sdk, &sdk);

        // The prefab holds a recipe that is run on the root of a new brick. Collider, body and
        // renderer are added before Block, so they exist if it looks for them, and the kinematic
        // body keeps a brick where it is put.
        brickPrefab = platform::Prefab("FighterTestBrick", [](GameObject& root) {
            root.transform().SetLocalScale(BrickScale);
            root.AddComponent<platform::BoxCollider>();
            root.AddComponent<platform::Rigidbody>()->SetKinematic(true);
            root.AddComponent<platform::MeshRenderer>();
            root.AddComponent<Block>();
        });
        textPrefab = platform::Prefab("FighterTestText", [](GameObject& root) {
            root.AddComponent<platform::WorldText>();
        });

        GameObject* gmObject = world.Create("GameManager");
        gmObject->SetActive(false);
        gm = gmObject->AddComponent<GameManager>();
        gm->PooledBlock = brickPrefab;
        gm->isTestMode = true;
        gmObject->SetActive(true);

        level = world.Create("Level")->AddComponent<Level>();

        GameObject* popupObject = world.Create("Popups");
        popupObject->SetActive(false);
        popups = popupObject->AddComponent<DamageHealPopUpManager>();
        // Damage and heal texts share one template, so ShownTexts can find both by a single name
        // prefix.
        popups->DamegePopUpObj = textPrefab;
        popups->HealPopUpObj = textPrefab;
        popupObject->SetActive(true);

        GameObject* camObject = world.Create("Camera");
        camObject->SetTag("MainCamera");
        camObject->transform().SetPosition({0, 60, -40});
        camObject->transform().LookAt(Vector3(0, 0, 10));
        camObject->AddComponent<platform::Camera>()->fieldOfView = 70;
    }

    ~FighterScene() override {
        // This state is static and outlives the fixture. Subscribers such as the one in Revive
        // capture the test object, so they have to be gone before the next test. The world still
        // exists here, since members are destroyed after this body; defeats raised during its
        // teardown find no subscriber.
        RewardedVideo::Reset();
        Actor::OnDefeated.Clear();
    }

    // One frame for every Start, then the battle runs; at time scale 1, so seconds of the
    // tests are seconds of game time.
    void Begin() {
        // The frame comes first so that the time scale and flags set below win over whatever the
        // Starts write.
        world.Step();
        world.time().SetTimeScale(1);
        gm->isStarted = true;
        gm->GameEnd = false;
    }

    M_AB* SetVariant(AB variant) {
        GameObject* g = world.Create("M_AB");
        g->SetActive(false);
        auto* ab = g->AddComponent<M_AB>();
        ab->IsDebug = true;  // the tester's pick: no cohort asked, no first scene opened
        ab->CurrentAB = variant;
        g->SetActive(true);
        return ab;
    }

    // A fighter of class T facing +z: stack rig (with its brick-sized template), collect
    // capsule, rotate rig, a 20-wide attack range and a health bar with its text.
    template <class T = Actor>
    T* MakeFighter(const std::string& name, Vector3 position, platform::Color color = {0, 0, 1, 1}) {
        GameObject* g = world.Create(name);
        g->SetActive(false);
        g->transform().SetPosition(position);
        T* a = g->AddComponent<T>();
        a->color = color;
        GameObject* stack = world.Create("StackRig", &g->transform());
        stack->transform().SetLocalPosition({0, 1, -0.4f});
        GameObject* templ = world.Create("StackTemplate", &stack->transform());
        templ->transform().SetLocalScale(BrickScale);
        templ->SetActive(false);
        a->StackRig = stack;
        a->initialStackRigLocalPos = stack->transform().localPosition();
        GameObject* collect = world.Create("Collect", &g->transform());
        auto* capsule = collect->AddComponent<platform::CapsuleCollider>();
        capsule->SetTrigger(true);
        capsule->SetRadius(Actor::MinCollectRadius);
        a->CollectCollider = capsule;
        a->RotateRig = world.Create("RotateRig", &g->transform());
        GameObject* range = world.Create("AttackRange", &g->transform());
        range->transform().SetLocalScale(Vector3(20));
        a->AttackRangeCollider = range;
        // MakeBar activates the bar's own object, but under a parent that is still inactive the
        // bar does not become active in the hierarchy until the fighter is switched on below.
        a->healthBarBehaviour = MakeBar(*g, "HealthBar");
        g->SetActive(true);
        return a;
    }

    HealthBarBehaviour* MakeBar(GameObject& parent, const std::string& name) {
        GameObject* b = world.Create(name, &parent.transform());
        b->SetActive(false);
        auto* bar = b->AddComponent<HealthBarBehaviour>();
        bar->fill = b->AddComponent<platform::WorldBar>();
        GameObject* text = world.Create("Text", &b->transform());
        bar->HealthText = text->AddComponent<platform::WorldText>();
        GameObject* frame = world.Create("Outline", &b->transform());
        bar->outline = frame;
        b->SetActive(true);
        return bar;
    }

    // A lying brick, listed in ActiveBlocks (a pooled one when there is one).
    Block* MakeBrick(Vector3 position) {
        GameObject* g = nullptr;
        if (Block* pooled = level->TakeFromPool()) {
            g = &pooled->gameObject();
            // A pooled brick may still carry the parent, pose and scale of its last use. It is
            // detached first, so the values set next are not relative to an old parent, and
            // activated last, when everything is restored.
            g->transform().SetParent(nullptr);
            g->transform().SetPositionAndRotation(position, platform::math::Identity);
            g->transform().SetLocalScale(BrickScale);
            pooled->rb->SetKinematic(true);
            g->SetActive(true);
        } else {
            g = platform::SimplePool::Spawn(brickPrefab, position, platform::math::Identity);
        }
        // From here both sources take one path: whatever the brick was before, it ends on the
        // Stones layer, in the Lying state and in the level's active list.
        g->SetLayer(platform::Layers::NameToLayer(BattleLayers::Stones));
        Block* b = g->GetComponent<Block>();
        b->state = BlockState::Lying;
        level->AddActive(*b);
        return b;
    }

    // Every brick lying in the level back to the pool.
    void PoolLooseBricks() {
        // This is a copy on purpose: ReturnToPool may change ActiveBlocks, and walking the
        // original while it changes would break the loop. The check skips entries that no longer
        // hold a brick.
        auto loose = level->ActiveBlocks;
        for (auto& b : loose)
            if (b) level->ReturnToPool(*b);
    }

    // `count` bricks collected by `a` (in one frame).
    std::vector<Block*> Carry(Actor& a, int count) {
        std::vector<Block*> out;
        for (int i = 0; i < count; ++i) {
            Block* b = MakeBrick(a.transform().position() + Vector3(0, 0, 0.5f));
            // Collect is called directly instead of being left to a trigger contact, so no physics
            // step is needed. The brick joins the returned list whether or not the actor took it.
            a.Collect(*b->collider, *b);
            out.push_back(b);
        }
        return out;
    }

    // A castle with six level models (range, drop zone radius 3, bar anchor each, a mesh with
    // the owner's colour in slot 1), two rings, a fill bar and a level label.
    Castle* MakeCastle(const std::string& name, Vector3 position, float stackCount, Actor* owner,
                       platform::Color ownerColor = {1, 0, 0, 1}) {
        GameObject* g = world.Create(name);
        g->SetActive(false);
        g->transform().SetPosition(position);
        auto* c = g->AddComponent<Castle>();
        for (int i = 0; i < 6; ++i) {
            GameObject* model = world.Create("Level" + std::to_string(i + 1), &g->transform());
            auto* box = model->AddComponent<platform::BoxCollider>();
            box->SetSize({4, 4, 4});
            // Four high and centred at 2, the box reaches from y = 0 to 4 in the model's space;
            // the anchor placed below at 5 is one unit above its top.
            box->SetCenter({0, 2, 0});
            box->SetTrigger(true);
            auto* mesh = model->AddComponent<platform::MeshRenderer>();
            // Each level model gets its own material, so recolouring one leaves the other five as
            // they were.
            auto slot1 = std::make_shared<platform::Material>("Owner");
            slot1->SetColor(ownerColor);
            slot1->SetEmission(ownerColor * 0.5f);
            mesh->SetSharedMaterials({std::make_shared<platform::Material>("Stone"), slot1});
            c->castleMeshes.emplace_back(mesh);
            GameObject* range = world.Create("Range", &model->transform());
            range->transform().SetLocalScale(Vector3(10));
            range->AddComponent<platform::SphereCollider>()->SetTrigger(true);
            GameObject* drop = world.Create("Drop", &model->transform());
            drop->AddComponent<platform::SphereCollider>()->SetRadius(3);
            drop->GetComponent<platform::SphereCollider>()->SetTrigger(true);
            world.Create("Anchor", &model->transform())->transform().SetLocalPosition({0, 5, 0});
            c->levelModels.emplace_back(model);
            // Models are listed in order, index 0 being Level1, and that one alone stays on: the
            // castle begins with its first model showing.
            if (i > 0) model->SetActive(false);
        }
        c->StackBar = MakeBar(*g, "StackBar");
        c->lvl = world.Create("Label", &g->transform())->AddComponent<platform::WorldText>();
        c->RebuildPopUp = world.Create("Rebuild", &g->transform());
        GameObject* sprite = world.Create("Rings", &g->transform());
        c->visualSprite = sprite;
        for (int k = 0; k < 2; ++k) {
            GameObject* ring = world.Create("Ring" + std::to_string(k), &sprite->transform());
            auto* r = ring->AddComponent<platform::MeshRenderer>();
            r->SetSharedMaterial(std::make_shared<platform::Material>("Ring"));
            auto* shape = ring->AddComponent<CircleShape>();
            shape->Color = ownerColor;
            shape->spriteShapeRenderer = r;
            (k == 0 ? c->visualSpriteShape : c->visualSpriteShape2) = shape;
        }
        c->StackCount = stackCount;
        c->ActorBelong = owner;
        // Ownership is kept on both sides: the castle names its actor and the actor lists the
        // castle. A null owner leaves a castle that belongs to nobody.
        if (owner) owner->Castles.emplace_back(c);
        g->SetActive(true);
        return c;
    }

    // A neutral castle, as the death of its owner leaves it.
    Castle* MakeNeutralCastle(const std::string& name, Vector3 position) {
        Castle* c = MakeCastle(name, position, Castle::NeutralStackCount, nullptr, {1, 1, 1, 1});
        level->NeutralizedCastles.emplace_back(c);
        return c;
    }

    float Radius(const Actor& a) const { return a.CollectCollider->radius(); }

    // Popup texts on screen now (active pooled copies of the text template).
    std::vector<platform::WorldText*> ShownTexts() {
        std::vector<platform::WorldText*> out;
        // rfind with position 0 matches at the beginning alone, so a copy whose name has a suffix
        // after the prefab's still counts. Copies waiting in the pool are inactive and drop out.
        for (auto& g : world.engine().objects())
            if (g->activeInHierarchy() && g->name().rfind("FighterTestText", 0) == 0)
                if (auto* t = g->GetComponent<platform::WorldText>()) out.push_back(t);
        return out;
    }

    // Goes last: the world (and what it writes on the way out) goes first.
    struct Services {
        ~Services() {
            platform::sdk::Sdk::Use(nullptr, nullptr);
            platform::PlayerPrefs::Use(nullptr);
            platform::DataFolder::Reset();
        }
    } services_;
    // Members are destroyed in reverse order of declaration: the world before sdk, then prefs, and
    // services_ last. Both services thus stay usable while the world shuts down, and moving world
    // above them would break that.
    std::unique_ptr<platform::Preferences> prefs;
    FighterSdk sdk;
    platform::test::TestWorld world;
    platform::Prefab brickPrefab, textPrefab;
    GameManager* gm = nullptr;
    Level* level = nullptr;
    DamageHealPopUpManager* popups = nullptr;
};
