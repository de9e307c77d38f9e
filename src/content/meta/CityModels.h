#pragma once
#include <string_view>
#include <vector>

#include "map/CityData.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

// The city's buildings, made of simple shapes. Each building is a root whose children
// are its pieces in building order; every piece sits at its own local zero and carries
// a drop-in construction animation, so a new building assembles piece by piece.
class CityModels {
public:
    static bool KnownKind(std::string_view kind);
    static const std::vector<std::string_view>& Kinds();
    // The building of `kind` (a plain hut for an unknown one) under `parent`.
    static platform::GameObject* BuildBuilding(const CityData::Building& b, platform::Transform* parent,
                                               bool animated);
    // The island the city stands on.
    static platform::GameObject* BuildGround(platform::Transform* parent);
    // A puff of builders' dust at a building's place: the animation of a bought step.
    static platform::GameObject* BuildDust(const CityData::Building& b, platform::Transform* parent);
};
