#pragma once
#include <vector>

#include "content/palette/Palette.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

// A castle with its six level models, built once; the level and the owner's
// colour change without rebuilding:
//   root (CastleLook)
//     Level1 .. Level6                   one active at a time (an Animator with "Change" each)
//       RangeAnchor                      child 0: its scale is the defence range (a unit sphere
//                                        collider on it covers the range)
//       DropPoint                        child 1: its scale is the drop zone's radius, likewise
//       BarAnchor                        child 2: where the fill bar floats
//       ArcherSpot0 .. ArcherSpot<n-1>   where archers stand, facing out (more at higher levels)
//       Mesh                             stone in slot 0, the owner's colour in slot 1
// The castle's front (gate) faces -z.
class CastleModel {
public:
    static constexpr int kLevels = 6;

    static void Fill(platform::GameObject& root, int level = 1,
                     const platform::Color& owner = Palette::Neutral);
    static platform::GameObject* Build(int level = 1, const platform::Color& owner = Palette::Neutral,
                                       platform::Transform* parent = nullptr);

    // Level numbers are clamped into 1..6 everywhere.
    static int ClampLevel(int level);
    static int ArcherSpotCount(int level);
    static float RangeRadius(int level);
    static float DropRadius(int level);
    // Half the width of the level's footprint and its height (without the flag).
    static float HalfSize(int level);
};

class CastleLook : public platform::Component {
public:
    void SetLevel(int level);
    int level() const { return level_; }
    void SetOwnerColor(const platform::Color& c);
    platform::Color ownerColor() const { return owner_; }
    // The model of level 1..6 (clamped).
    platform::GameObject* levelModel(int level) const;

    void Bind(const std::vector<platform::GameObject*>& levels);

private:
    std::vector<platform::Ref<platform::GameObject>> levels_;
    int level_ = 1;
    platform::Color owner_ = Palette::Neutral;
};
