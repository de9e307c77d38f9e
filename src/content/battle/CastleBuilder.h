#pragma once
#include "battle/LevelData.h"

namespace platform {
class Transform;
}
class Balista;
class Castle;

// A castle on its spot: the six level models (walls on the "Castle" layer, range and drop
// spheres, a navigation obstacle that carves the model's footprint while it stands), the
// range rings, the fill bar with its level label, the rebuild hint and archers on every
// archer spot, all wired into the Castle component. Build under an inactive parent.
class CastleBuilder {
public:
    static Castle* Build(platform::Transform* parent, const LevelData::CastleSpot& spot, int index,
                         const platform::Color& owner);
    // A ballista on its spot, hidden parts and all, wired into its Balista component.
    static Balista* BuildBalista(platform::Transform* parent, const LevelData::BalistaSpot& spot, int index);
    // The level a fill count shows (1..6).
    static int LevelOf(float stackCount);
};
