#include "siege/LaunchSystem.h"

#include "platform/core/Transform.h"

using namespace platform;

LaunchSystem::LaunchData LaunchSystem::CalculateLaunchData(Vector3 _target, const Transform& ball, float _h) {
    return CalculateLaunchData(_target, ball, _h, Gravity().y);
}

LaunchSystem::LaunchData LaunchSystem::CalculateLaunchData(Vector3 /*_target*/, const Transform& /*ball*/,
                                                           float /*_h*/, float /*gravity*/) {
    return {};
}

Vector3 LaunchSystem::Gravity() {
    return {0, 0, 0};
}
