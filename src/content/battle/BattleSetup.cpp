/*
 * Sets up the shared state the battle code relies on: named layers, tags, the collision matrix and
 * the functions that turn a material name into a material. Layers are defined on demand by Layer,
 * so asking for one again gives the same number. DefineLayers fills whole rows of the matrix for
 * three layers, then settles single pairs; pairs it does not touch keep the setting they had.
 */
#include "content/battle/BattleSetup.h"

#include <string>

#include "battle/BattleLayers.h"
#include "battle/GameManager.h"
#include "content/models/ModelMaterials.h"
#include "fighters/Actor.h"
#include "fighters/Archer.h"
#include "platform/core/Layers.h"

using namespace platform;

namespace {
constexpr const char* kGround = "Ground";
constexpr const char* kZones = "Zones";
}  // namespace

int BattleSetup::Layer(const char* name) {
    int l = Layers::NameToLayer(name);
    // A negative number means the name is not known yet, so repeated calls define a layer once.
    return l >= 0 ? l : Layers::Define(name);
}

uint32_t BattleSetup::GroundMask() {
    return Layers::Mask(Layer(kGround));
}

void BattleSetup::DefineLayers() {
    const int ground = Layer(kGround);
    const int stones = Layer(BattleLayers::Stones);
    const int loose = Layer(BattleLayers::UnCollectable);
    const int thrown = Layer(BattleLayers::Thrown);
    const int castle = Layer(BattleLayers::Castle);
    const int dead = Layer(BattleLayers::DeadAI);
    const int zones = Layer(kZones);
    for (const char* tag : {BattleLayers::PlayerTag, BattleLayers::EnemyTag, BattleLayers::ArrowTag, "MainCamera"})
        if (!Tags::Exists(tag)) Tags::Define(tag);

    for (int other = 0; other < Layers::Count; ++other) {
        // Read by distance only.
        Layers::SetCollision(zones, other, false);
        // A dropped brick still rolling is not there for collectors, only for the ground and bricks.
        const bool looseTouches = other == ground || other == stones || other == loose || other == castle;
        // Default is not in the list, so a fighter and a rolling brick pass through each other
        // until the brick changes layer.
        Layers::SetCollision(loose, other, looseTouches);
        const bool deadTouches = other == ground;
        Layers::SetCollision(dead, other, deadTouches);
    }
    Layers::SetCollision(zones, zones, false);
    Layers::SetCollision(loose, loose, true);
    Layers::SetCollision(dead, ground, true);
    Layers::SetCollision(dead, dead, false);
    // Lying bricks are met by collectors (Default), bricks and the ground; thrown ones by
    // fighters (Default), castles and the ground.
    Layers::SetCollision(thrown, stones, false);
    // Bricks in flight would otherwise knock each other off course.
    Layers::SetCollision(thrown, thrown, false);
    Layers::SetCollision(castle, stones, false);
    Layers::SetCollision(ground, ground, false);
    Layers::SetCollision(ground, castle, false);
}

void BattleSetup::InstallMaterials() {
    // The hooks are static, so they outlast the scene and must be set before a fighter asks for a
    // material by name.
    auto resolve = [](const std::string& name) { return ModelMaterials::Get(name); };
    GameManager::MaterialResources = resolve;
    Actor::MaterialResources = resolve;
    Archer::MaterialResolver = [](std::string_view name) { return ModelMaterials::Get(name); };
}
