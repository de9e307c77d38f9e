#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The one table of named layers (0..31) and the collision matrix between them.
// Every layer collides with every other until told otherwise.
class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;

    // -1 when the name is unknown.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Names a free or given slot; returns the layer index.
    static int Define(std::string_view name, int layer = -1);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static uint32_t Mask(int layer) { return layer >= 0 && layer < Count ? 1u << layer : 0u; }
    static constexpr uint32_t Everything = 0xFFFFFFFFu;

    static void SetCollision(int a, int b, bool collide);
    static bool Collides(int a, int b);
    static uint32_t CollisionMask(int layer);  // layers that `layer` touches
    static void ResetMatrix();
    // Bumped on every matrix change so physics can refresh its filters.
    static uint32_t version();
};

// Named tags; a tag must be known before objects carry it.
class Tags {
public:
    static bool Exists(std::string_view tag);
    static void Define(std::string_view tag);
    static std::vector<std::string> All();
};

}  // namespace platform
