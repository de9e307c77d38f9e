#pragma once
#include <memory>
#include <string>

#include "battle/LevelData.h"

namespace platform {
class Engine;
class GameObject;
class Transform;
}  // namespace platform

// Turns a level record into the level object tree: the island with its shore, sea and
// props, the piles with their bricks, castles, rivals, ballistas, the power-up spawner,
// bombs and breakable props under one root that carries Level; then bakes the
// navigation mesh from the same record. The hero, the camera and the managers belong to
// the Game scene, not to the level.
class LevelBuilder {
public:
    // The tree, activated once fully wired. `bakeNavigation` false leaves the mesh alone.
    static platform::GameObject* Build(std::shared_ptr<const LevelData> data, platform::Transform* parent = nullptr,
                                       bool bakeNavigation = true);
    // "levels/LVL<n>.json" read and built at once; null, with the reader's first fault in `error`.
    static platform::GameObject* BuildFile(int fileNumber, std::string& error);
    // The engine's asset service learns where "LVL<n>" lives and how it is built.
    static void RegisterLoader(platform::Engine& engine);

    // Rival team 1..5: the palette's colour and a name for its plate.
    static platform::Color TeamColor(int team);
    static std::string TeamName(int team);
};
