#pragma once
#include <memory>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
class Mesh;
}  // namespace platform

// Bricks and the piles they lie in. Every brick draws the same unit box, scaled by
// its transform, so all bricks of one skin go out in one instanced draw.
class BrickModels {
public:
    using GameObject = platform::GameObject;
    using Vector3 = platform::Vector3;

    // A brick's local scale, lying or carried (its y is the step of a carried stack).
    static constexpr Vector3 kBrickScale{0.495f, 0.18f, 0.629f};
    // Space between bricks of a pile, on top of their size.
    static constexpr float kGap = 0.035f;

    // The one mesh every brick shares: a unit box.
    static const std::shared_ptr<platform::Mesh>& BrickMesh();

    // Fills `root` with a brick of skin `skin` ("Mats/tas_" + skin, clamped into the table).
    static void FillBrick(GameObject& root, int skin = 0);
    static GameObject* BuildBrick(int skin = 0, platform::Transform* parent = nullptr);

    // A pile: a wooden pallet and the brick slots "Slot0".."Slot<n-1>", lowest layer first.
    // With `fill`, a brick (child of its slot) lies in every slot.
    static void FillPile(GameObject& root, int slots = 12, int skin = 0, bool fill = true);
    static GameObject* BuildPile(int slots = 12, int skin = 0, bool fill = true,
                                 platform::Transform* parent = nullptr);
    // Where the slots of a pile of `slots` bricks lie, relative to the pile's root.
    static std::vector<Vector3> PileSlotPositions(int slots);
    static constexpr int kMaxPileSlots = 40;
};
