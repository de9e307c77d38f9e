#pragma once

namespace platform {
class SceneManager;
}

// Developer scenes that lay the battle models out under the battle camera, to check
// at phone size that every kind reads at a glance:
//   "models"          every model side by side
//   "models_castles"  the six castle levels close up, archers on their spots
//   "models_fighters" the fifteen hats and eleven costumes
//   "models_poses"    the fighter's animator states, each held at a telling moment
class ModelShowcase {
public:
    static void Register(platform::SceneManager& scenes);

    static void BuildOverview();
    static void BuildCastles();
    static void BuildFighters();
    static void BuildPoses();
};
