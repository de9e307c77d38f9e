#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

// The island and what stands on it. The island's grass top is flat at y = 0 (what
// fighters walk on); its sand shore slopes into the sea, whose surface lies at
// kWaterLevel.
//   Island: Grass, Sand, Shallows
//   Crate: six panels as children, so a breakable prop can fall apart into them
class WorldModels {
public:
    using GameObject = platform::GameObject;
    using Transform = platform::Transform;
    using Vector2 = platform::Vector2;
    using Vector3 = platform::Vector3;

    static constexpr float kWaterLevel = -0.3f;

    // `outline` runs round the grass edge in the xz plane (x, z), either way round.
    static void FillIsland(GameObject& root, const std::vector<Vector2>& outline, float shoreWidth = 2.2f);
    static GameObject* BuildIsland(const std::vector<Vector2>& outline, float shoreWidth = 2.2f,
                                   Transform* parent = nullptr);
    // A rounded outline of `radius` (x) by `depth` (z) with a gentle wobble: a quick island shape.
    static std::vector<Vector2> BlobOutline(float radius, float depth, int points = 18, uint32_t seed = 1);
    // The outline moved out by `distance` (in when negative), corner by corner.
    static std::vector<Vector2> Offset(const std::vector<Vector2>& outline, float distance);

    // A faceted sea `size` units square around the origin.
    static GameObject* BuildWater(float size = 260, int cells = 36, Transform* parent = nullptr);

    static GameObject* BuildRock(uint32_t seed = 1, float size = 1, Transform* parent = nullptr);
    // Kind 0: a pine of stacked cones; 1: a round leafy tree; 2: a palm.
    static GameObject* BuildTree(int kind = 0, uint32_t seed = 1, Transform* parent = nullptr);
    // Posts every metre or so from `from` to `to` on the ground, two rails between them.
    static GameObject* BuildFence(const Vector3& from, const Vector3& to, Transform* parent = nullptr);
    static void FillCrate(GameObject& root, float size = 0.9f);
    static GameObject* BuildCrate(float size = 0.9f, Transform* parent = nullptr);
    static GameObject* BuildBarrel(Transform* parent = nullptr);
};
