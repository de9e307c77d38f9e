#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

// The five power-ups, each its own shape and colour over a glowing ground halo:
// health a heart, speed a lightning bolt, shield a kite shield, adder a plus over a
// little brick stack, magnet a horseshoe magnet. Kinds follow the game's numbering
// (0 health, 1 speed, 2 shield, 3 adder, 4 magnet); others are clamped.
//   PowerUp<Name>: Halo (ground), Icon (bobs and sways) > Face (the shape)
class PowerUpModels {
public:
    static constexpr int kKinds = 5;
    static int ClampKind(int kind);
    static const char* Name(int kind);  // "Health", "SpeedUp", "Shield", "Adder", "Magnet"

    static void Fill(platform::GameObject& root, int kind);
    static platform::GameObject* Build(int kind, platform::Transform* parent = nullptr);
};

// Keeps a pick-up alive on the ground: a slow bob and a sway about y.
class Hover : public platform::Component {
public:
    float bobHeight = 0.12f;
    float bobSpeed = 2.4f;  // radians per second
    float swayDegrees = 28;
    float swaySpeed = 1.7f;  // radians per second
    float phase = 0;

protected:
    void Start() override;
    void Update() override;

private:
    platform::Vector3 rest_{0, 0, 0};
};
