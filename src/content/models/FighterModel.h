#pragma once
#include <string>

#include "content/palette/Palette.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

// A fighter of simple shapes, with joints the pose rig drives:
//   root (FighterLook, Animator, PoseRig)
//     Model (the figure's scale)
//       LegL, LegR                      hip joints
//       RotateRig                       the upper body's holder, turned by the game to throw
//         StableReferenceRig            the stack's rest pose
//         Body                          hip of the upper body; "Body Mesh" is the tinted renderer
//           Head > HatRoot (default cap) > Hatrig > Hat1..Hat14
//           ArmL, ArmR                  shoulder joints
//           Backpack, StackRoot         carried bricks pile up above StackRoot, one brick
//                                       height (its first child "StackTemplate") apart
// Every joint's mesh hangs in a child "<joint> Mesh". The fighter faces +z.
struct FighterOptions {
    platform::Color team = Palette::Hero;
    int costume = 0;      // "Mats/skin_" + costume, clamped
    int hat = 0;          // 0 default cap, 1..14, clamped
    float scale = 1;      // archers are small fighters
    bool carrier = true;  // the carrying frame and StackRoot on the back
    // An Animator with this controller from assets/animators and a PoseRig; empty: neither.
    std::string controller = "Fighter";
};

class FighterModel {
public:
    static constexpr float kHeight = 1.75f;  // feet to the top of the head, at scale 1

    static void Fill(platform::GameObject& root, const FighterOptions& options = {});
    static platform::GameObject* Build(const FighterOptions& options = {},
                                       platform::Transform* parent = nullptr);
};
