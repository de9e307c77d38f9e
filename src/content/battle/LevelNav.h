#pragma once
#include <vector>

#include "battle/LevelData.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSource.h"

// What the navigation mesh of a level is baked from: the island's top and the walkable
// areas, minus blocked areas and the props fighters walk round. Castles carve their own
// footprint at run time (an obstacle on each level model, so the hole grows with the
// castle); the checker, which builds no castles, asks for their first footprint here.
class LevelNav {
public:
    static platform::NavMeshBuildSettings Settings();
    static std::vector<platform::NavMeshSource> Sources(const LevelData& level, bool castleFootprints = false);
    // The square a prop stands on (side length), for its collider and its carving.
    static float PropFootprint(const LevelData::Prop& prop);
    // The turn of a pose about y.
    static platform::Quaternion Yaw(float degrees);
};
