#pragma once
#include "content/palette/Palette.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

// The castles' machines and defenders, each a tree with named anchors:
//   Ballista (TeamTint): Base, Head (turns about y) > BowL, BowR, Muzzle; StackRig (loaded bricks
//     pile above it), DropPoint (scale = loading radius), LoadMarker (ground ring)
//   FuseBomb: Body (slot 1 glows when lit), Fuse (tip of the fuse) > Spark (hidden until lit),
//     Ring (ground marker)
//   Archer (FighterLook, Animator "Archer", PoseRig; a small fighter): ArmL > Bow > ArrowFake
//     (hidden dummy arrow on the string), Body > Quiver
//   Arrow: points along +z
class SiegeModels {
public:
    using GameObject = platform::GameObject;
    using Color = platform::Color;

    static void FillBallista(GameObject& root, const Color& owner = Palette::Neutral);
    static GameObject* BuildBallista(const Color& owner = Palette::Neutral,
                                     platform::Transform* parent = nullptr);
    static constexpr float kBallistaLoadRadius = 2.2f;

    static void FillFuseBomb(GameObject& root);
    static GameObject* BuildFuseBomb(platform::Transform* parent = nullptr);

    // An archer in the owner's colour, costume and hat (both clamped).
    static void FillArcher(GameObject& root, const Color& owner = Palette::Neutral, int costume = 0,
                           int hat = 0);
    static GameObject* BuildArcher(const Color& owner = Palette::Neutral, int costume = 0, int hat = 0,
                                   platform::Transform* parent = nullptr);
    static constexpr float kArcherScale = 0.62f;

    static void FillArrow(GameObject& root);
    static GameObject* BuildArrow(platform::Transform* parent = nullptr);
};
