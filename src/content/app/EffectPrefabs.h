#pragma once

class ParticleManager;

// The effect templates of every ParticleType, built from particle systems and
// sized to read on a phone screen from the battle camera.
class EffectPrefabs {
public:
    // Registers the prefabs "FX_<type name>" (once) and gives them to the manager.
    static void Fill(ParticleManager& manager);
};
