#pragma once
#include "platform/core/Component.h"

// Lets the hero's character controller push loose bodies.
class ObstacleCollisionDedectiıon : public platform::Component {
public:
    float pushPower = 2;
    float weight = 6;

    void OnControllerColliderHit(const platform::ControllerColliderHit& hit) override;
};
