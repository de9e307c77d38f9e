#pragma once

namespace platform {
class SceneManager;
}

// Registers the scene "gallery": one view of the engine's meshes, materials,
// particles, trails, world texts, a health bar, an outline, an off-screen
// marker (and interface widgets when the ui module is built), to check the look
// in one screenshot.
void RegisterGalleryScene(platform::SceneManager& scenes);

// Builds the gallery's objects into the current scene, with `extraBricks`
// more bricks (sharing one mesh and material) stacked behind the island.
void BuildGallery(int extraBricks = 0);
