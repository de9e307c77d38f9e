#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

// Shows one of two children by whether a rewarded video is ready when it comes up.
class RewardedChildControl : public platform::Component {
public:
    platform::Ref<platform::GameObject> RewardedLoaded, RewardedNotLoaded;

protected:
    void OnEnable() override;
};
