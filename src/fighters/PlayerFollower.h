#pragma once
#include "platform/core/Component.h"

class Hero;

// Keeps its object at (0, hero height, hero z).
class PlayerFollower : public platform::Component {
public:
    platform::Ref<::Hero> hero;  // the scene's hero when unset

protected:
    void Update() override;
};
