#pragma once
#include <cstdint>

// The battle's physics layers, tags and collision matrix: the one place they are set.
//   Ground         the island's floor (the hero's ground probe, resting bricks)
//   Stones         lying bricks, collectable
//   UnCollectable  dropped bricks still moving: they fall, but no collector sees them
//   Thrown         bricks in flight: they hit fighters, castles and the ground
//   Castle         castle walls
//   DeadAI         defeated fighters: they only stand on the ground
//   Zones          range, drop and pile spheres: read by distance, never touching anything
// Fighters, power-ups, arrows and props stay on Default.
class BattleSetup {
public:
    static void DefineLayers();
    // Material resources ("Mats/tas_3", "Mats/skin_2") for the battle code, from the models.
    static void InstallMaterials();

    static uint32_t GroundMask();
    static int Layer(const char* name);  // defined on first use
};
