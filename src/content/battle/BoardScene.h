#pragma once

namespace platform {
class SceneManager;
}

// Registers the developer scene "board": the ball board (LevelGenerator) and, beside it,
// the grid of the placement tool (WorldGenerator), worked with the mouse and keys:
// right button or D places on the grid cell under the pointer, A shows the ball colours
// on the cell markers, Space hides the cursor and shows every layer.
void RegisterBoardScene(platform::SceneManager& scenes);

// Builds the board scene's objects into the current scene.
void BuildBoard();
