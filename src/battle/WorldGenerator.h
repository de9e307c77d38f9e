#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Prefab.h"
#include "platform/physics/RaycastHit.h"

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

    // The grid cell under the pointer (ray from the main camera, 1000 units, GridLayer only).
    bool PointerHit(platform::RaycastHit& hit) const;
    // Placeables[template_] on the hit cell at `height`, turned 90 degrees, with the particle
    // and the button sound; null when that template is missing.
    platform::GameObject* Place(int template_, float height, const platform::RaycastHit& hit);

protected:
    void Update() override;
};
