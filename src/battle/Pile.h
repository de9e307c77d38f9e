#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class SphereCollider;
}
class Block;

// A spot where bricks lie; its bricks are its children.
class Pile : public platform::Component {
public:
    uint32_t BlockLayer = 0;
    platform::Ref<platform::SphereCollider> collider;
    std::vector<platform::Vector3> positions;  // one world position per brick slot

    // Re-parents the bricks inside the sphere to the pile; returns their number.
    int GetBlocks();
    // Fills positions from the child bricks (level tools).
    void GetPositions();
    // Bricks lying here: child bricks not taken out of play.
    int BlockCount() const;
    std::vector<Block*> Blocks() const;
};
