#pragma once
#include "platform/core/Component.h"

// Keeps its object at (0, hero height, hero z).
class PlayerFollower : public platform::Component {
protected:
    void Update() override;
};
