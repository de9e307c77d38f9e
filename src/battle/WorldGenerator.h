#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Layers.h"

namespace platform {
class GameObject;
}

// Developer tool: places objects on a grid with the mouse.
class WorldGenerator : public platform::Component {
public:
    uint32_t GridLayer = 0;
    uint32_t everything = platform::Layers::Everything;
    std::vector<platform::Prefab> Placeables;
    platform::Ref<platform::GameObject> cursor;
    platform::Prefab Particle;

protected:
    void Update() override;
};
