#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

namespace platform::ui {

// Fades and disables a whole subtree. Groups multiply down the hierarchy until
// one sets ignoreParentGroups.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Combined over the object and its parents.
float GroupAlpha(const GameObject& g);
bool GroupInteractable(const GameObject& g);
bool GroupBlocksRaycasts(const GameObject& g);

}  // namespace platform::ui
