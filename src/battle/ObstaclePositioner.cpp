/*
 * Sets each child's forward once, at start, leaving a child at the origin unturned.
 */
#include "battle/ObstaclePositioner.h"

#include "platform/core/GameObject.h"

using namespace platform;

void ObstaclePositioner::Start() {
    for (Transform* child : transform().children()) {
        const Vector3 away = -child->position();
        if (math::SqrMagnitude(away) > math::Epsilon) child->SetForward(away);
    }
}
