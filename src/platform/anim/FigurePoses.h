#pragma once
#include <string_view>

#include "platform/anim/PoseRig.h"

namespace platform {

// The procedural poses of figures built from simple shapes, by the names animator
// states give them. Conventions of the parts: a positive x turn swings a hanging
// arm or leg backwards (negative: forwards) and leans the body forwards; a
// positive z turn swings a hanging limb towards +x (out for the right arm, in for
// the left); a positive y turn faces the body to its right. A pose that lowers or
// lifts the body moves the legs with it, since they hang from the figure's root.
class FigurePoses {
public:
    // The pose `name` shows `normalized` of the way through (loops repeat) after `seconds`;
    // the rest pose for an unknown name.
    static Pose Evaluate(std::string_view name, float normalized, float seconds);
};

}  // namespace platform
