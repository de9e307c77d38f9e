#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class MeshRenderer;
}
class Ball;

// One cell of the ball board; cells are owned by LevelGenerator.
struct PlaceHolder {
    platform::Vector3 position{0, 0, 0};
    platform::Ref<::Ball> Ball;                // none for the empty cell
    std::vector<PlaceHolder*> Adjacents;       // up to four neighbours in the same board
    platform::Ref<platform::MeshRenderer> mesh;  // the cell's marker
};
