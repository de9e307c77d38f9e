#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace platform {
class Animator;
class CharacterController;
class GameObject;
namespace input {
struct Finger;
}
namespace ui {
class Joystick;
}
}  // namespace platform
class GameManager;
class Hero;
class UIManager;

// Moves the hero from the on-screen joystick "MainJoystick" (world axes, not camera axes).
// A finger, WASD or the arrows, and a gamepad's left stick all steer through that one
// joystick; steering without a finger (keys, stick) counts as a finger going down when it
// starts and coming up when it ends, so every kind of input steers and throws alike.
class JoystickController : public platform::Component {
public:
    static inline JoystickController* singleton = nullptr;
    static constexpr const char* JoystickName = "MainJoystick";
    static constexpr float Gravity = -19.62f;
    static constexpr float BlendPerDeflection = 6;

    platform::Ref<::GameManager> GameManager;
    platform::Ref<::Hero> Hero;
    platform::Ref<::UIManager> UIManager;
    float Speed = 300;  // the scene value applies; the hero keeps it in 8..12 (13 sped up)
    float RotationSpeed = 250;
    platform::Ref<platform::CharacterController> CharacterController;
    platform::Ref<platform::Animator> animator;
    platform::Vector3 movePosition{0, 0, 0}, MoveDirection{0, 0, 0};
    platform::Vector3 Velocity{0, 0, 0};
    platform::Quaternion TargetQuaternion{1, 0, 0, 0};
    bool isStop = false;
    float targetBlend = 0, currentBlend = 0;
    uint32_t GroundMask = 0;
    platform::Ref<platform::GameObject> GroundCheckTrans;
    float GroundDistance = 0.4f;
    bool isGrounded = false;
    platform::Ref<platform::ui::Joystick> joystick;  // found by JoystickName when unset

    void OnFingerDown(const platform::input::Finger& finger);
    void OnFingerUp(const platform::input::Finger& finger);
    platform::Routine DespawnFootParticle(platform::Ref<platform::GameObject> go);

    // The battle runs: started and not ended.
    bool BattleRunning() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ResolveReferences();
    platform::ui::Joystick* Stick();
    // Keys and stick have no finger: their start and end stand in for finger down and up.
    void FollowFingerlessSteering(platform::ui::Joystick* stick);

    platform::EventHandle fingerDownHandle_, fingerUpHandle_;
    bool fingerlessSteering_ = false;
    int lookupCountdown_ = 0;
};
