/*
 * Update divides the movement since its previous call, or since construction, by the frame time to
 * get Motion, and takes speed as its length. The transform is held by pointer and must outlive
 * this object.
 */
#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

// Tracks how fast a transform moves; its owner calls Update every frame.
class VelocityUtil {
public:
    explicit VelocityUtil(platform::Transform& t) : transform(&t), lastPosition(t.position()) {}

    platform::Transform* transform;
    platform::Vector3 lastPosition;
    platform::Vector3 Motion{0, 0, 0};
    float speed = 0;

    void Update() {
        float dt = platform::GameTime().deltaTime();
        platform::Vector3 p = transform->position();
        // A frame time of 0 counts as standing still, which avoids a division by zero.
        Motion = dt > 0 ? (p - lastPosition) / dt : platform::Vector3(0);
        speed = platform::math::Magnitude(Motion);
        lastPosition = p;
    }
};
