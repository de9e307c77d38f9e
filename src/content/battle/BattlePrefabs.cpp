/*
 * Builds the templates the battle spawns from, each described by a factory that fills a root with
 * its model or text, colliders and behaviour. Every public method goes through Named, which
 * registers a template the first time its name is asked for and returns the registered one after
 * that. The brick's factory looks its layer up by name without defining it, so
 * BattleSetup::DefineLayers has to run before a brick is made.
 */
#include "content/battle/BattlePrefabs.h"

#include <string>

#include "battle/BattleLayers.h"
#include "battle/Block.h"
#include "content/models/BrickModels.h"
#include "content/models/ModelKit.h"
#include "content/models/PowerUpModels.h"
#include "content/models/SiegeModels.h"
#include "content/palette/Palette.h"
#include "fighters/Projectile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldText.h"
#include "siege/Collectable.h"

using namespace platform;

namespace {

// The name is the whole identity of a template: a second call with the same name gets the first
// registration, and the factory it passed is dropped.
Prefab Named(const std::string& name, Prefab::Factory factory) {
    Prefab p = Prefab::Find(name);
    return p.valid() ? p : Prefab::Register(name, std::move(factory));
}

void FillBrick(GameObject& root) {
    root.SetName("Brick");
    BrickModels::FillBrick(root, 0);
    root.SetLayer(Layers::NameToLayer(BattleLayers::Stones));
    auto* box = root.AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});  // the unit box, scaled with the brick
    auto* rb = root.AddComponent<Rigidbody>();
    rb->SetMass(0.4f);
    // Kinematic, so a lying brick stays where it is put; mass and drag count once something makes
    // it dynamic.
    rb->SetKinematic(true);
    rb->SetAngularDrag(0.8f);
    auto* block = root.AddComponent<Block>();
    block->collider = box;
    block->renderer = root.GetComponent<MeshRenderer>();
    block->rb = rb;
}

void FillPopUp(GameObject& root, float size) {
    auto* t = root.AddComponent<WorldText>();
    t->size = size;
    t->color = Palette::Text;
    t->outlineColor = Palette::WithAlpha(Palette::Night, 0.8f);
}

}  // namespace

Prefab BattlePrefabs::Brick() {
    return Named("Battle/Brick", FillBrick);
}

Prefab BattlePrefabs::PowerUp(int kind) {
    // Clamped before the name is made, so an out-of-range kind shares an existing template instead
    // of registering another.
    kind = PowerUpModels::ClampKind(kind);
    const std::string name = std::string("Battle/PowerUp") + PowerUpModels::Name(kind);
    // The kind is captured by value, as the factory can run after this call has returned.
    return Named(name, [kind](GameObject& root) {
        root.SetName(std::string("PowerUp") + PowerUpModels::Name(kind));
        PowerUpModels::Fill(root, kind);
        auto* trigger = root.AddComponent<SphereCollider>();
        trigger->SetRadius(0.7f);
        // Raised by half a unit: with radius 0.7 the trigger reaches from 0.2 below the root to
        // 1.2 above it.
        trigger->SetCenter({0, 0.5f, 0});
        trigger->SetTrigger(true);
        root.AddComponent<Rigidbody>()->SetKinematic(true);
        auto* c = root.AddComponent<Collectable>();
        c->Ctype = static_cast<Collectabletype>(kind);
    });
}

Prefab BattlePrefabs::Arrow() {
    return Named("Battle/Arrow", [](GameObject& root) {
        root.SetName("Arrow");
        SiegeModels::FillArrow(root);
        root.SetTag(BattleLayers::ArrowTag);
        auto* box = root.AddComponent<BoxCollider>();
        box->SetSize({0.12f, 0.12f, 0.9f});
        box->SetTrigger(true);
        root.AddComponent<Rigidbody>()->SetKinematic(true);
        auto* p = root.AddComponent<Projectile>();
        p->collider = box;
    });
}

Prefab BattlePrefabs::DamagePopUp() {
    return Named("Battle/DamagePopUp", [](GameObject& root) {
        root.SetName("DamagePopUp");
        FillPopUp(root, 34);
    });
}

Prefab BattlePrefabs::HealPopUp() {
    return Named("Battle/HealPopUp", [](GameObject& root) {
        root.SetName("HealPopUp");
        FillPopUp(root, 34);
    });
}
