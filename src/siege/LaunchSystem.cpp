/*
 * Computes the launch that carries a ball through a peak _h above its start and down to the
 * target.
 */
#include "siege/LaunchSystem.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

LaunchSystem::LaunchData LaunchSystem::CalculateLaunchData(Vector3 _target, const Transform& ball, float _h) {
    return CalculateLaunchData(_target, ball, _h, Gravity().y);
}

LaunchSystem::LaunchData LaunchSystem::CalculateLaunchData(Vector3 _target, const Transform& ball, float _h,
                                                           float gravity) {
    const Vector3 d = _target - ball.position();
    const float g = gravity;
    LaunchData out;
    // Rise time plus fall time: gravity -10, _h 5 and a level target give 1 + 1 = 2 seconds and an
    // upward speed of 10. Gravity must be negative and _h neither negative nor below d.y, or a
    // root has no real value.
    out.timeToTarget = std::sqrt(-2 * _h / g) + std::sqrt(2 * (d.y - _h) / g);
    const float up = std::sqrt(-2 * g * _h) * -math::Sign(g);
    out.initialVelocity = Vector3(d.x, 0, d.z) / out.timeToTarget + Vector3(0, up, 0);
    return out;
}

Vector3 LaunchSystem::Gravity() {
    static const Vector3 g = PhysicsWorld::Get().gravity();
    return g;
}
