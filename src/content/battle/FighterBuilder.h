#pragma once
#include <string>

#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform
class Actor;
class Enemy;
class Hero;
class HealthBarBehaviour;

// The hero and the rivals: the fighter model with what the battle code needs wired in
// (stack rig, pickup and contact triggers, health bar with name, power-up effects,
// attack range), plus the hero's character controller and joystick steering, or the
// rival's navigation agent and off-screen marker. Build under an inactive parent: the
// fighter's own start-up reads this wiring.
class FighterBuilder {
public:
    static Hero* BuildHero(platform::Transform* parent, const platform::Vector3& at, float yaw);
    static Enemy* BuildRival(platform::Transform* parent, const platform::Color& team, const std::string& name,
                             const platform::Vector3& at, float yaw);

    // A bar with its frame, number and caption above `parent` (castles use one too).
    static HealthBarBehaviour* BuildBar(platform::Transform* parent, const platform::Vector3& at,
                                        const platform::Color& fillColor, const std::string& caption,
                                        platform::Vector2 sizePixels = {92, 12});

    static constexpr float AttackRangeDiameter = 14;
};
