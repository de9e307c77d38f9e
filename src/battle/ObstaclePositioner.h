#pragma once
#include "platform/core/Component.h"

// Turns every child to face the world origin.
class ObstaclePositioner : public platform::Component {
protected:
    void Start() override;
};
