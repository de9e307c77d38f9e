#pragma once
#include <vector>

#include "battle/LevelType.h"
#include "battle/PlaceHolder.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
}

// Builds a square board of coloured balls (n + 1 of each of n - 1 colours, centre empty).
class LevelGenerator : public platform::Component {
public:
    LevelType levelType = LevelType::_3x3;
    std::vector<platform::Color> colors;
    int offset = 4;
    platform::Ref<platform::GameObject> Platform;
    platform::Prefab Spawn;
    int boundX = 0;
    std::vector<std::vector<PlaceHolder>> BallPlaceHolders;  // [row][column]

    void InitializeLevel(LevelType type);
    PlaceHolder* GetPlaceHolder(platform::Vector3 p);
    void AddAdjacents(int size);

protected:
    void Awake() override;
    void Update() override;
};
