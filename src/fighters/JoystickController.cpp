/*
 * Each frame this turns the joystick's deflection into the hero's heading, animation blend and
 * movement, once missing references are looked up and the battle is known to run. Finger events
 * switch the hero between steering and throwing: a press clears its isAttack, a release sets it
 * and raises isStop. Steering by keys or gamepad is turned into the same two calls. The handlers
 * and Update share isStop and targetBlend, so a release ends the run even though Update only reads
 * the stick.
 */
#include "fighters/JoystickController.h"

#include "battle/GameInstaller.h"
#include "battle/GameManager.h"
#include "fighters/Hero.h"
#include "platform/anim/Animator.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SimplePool.h"
#include "platform/input/Finger.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Joystick.h"

using namespace platform;

namespace {
// Missing references are looked for again this often (frames), not every frame.
constexpr int kLookupEveryFrames = 30;
}  // namespace

void JoystickController::Awake() {
    singleton = this;
    ResolveReferences();
}

void JoystickController::OnDestroy() {
    // Cleared only if it still points here, so a controller that took over the singleton in the
    // meantime keeps it.
    if (singleton == this) singleton = nullptr;
}

// Fills in only what is still empty, so Update can call it repeatedly. The container is asked
// before the static instance, and the controller and animator come last because they are read from
// the hero.
void JoystickController::ResolveReferences() {
    DiContainer* container = GameInstaller::GameContainer;
    if (!GameManager) {
        if (container) GameManager = container->TryResolve<::GameManager>();
        if (!GameManager) GameManager = GameManager::Instance();
    }
    if (!Hero) {
        if (container) Hero = container->TryResolve<::Hero>();
        if (!Hero) Hero = Hero::Instance();
    }
    if (::Hero* hero = Hero.get()) {
        if (!CharacterController) CharacterController = hero->GetComponent<platform::CharacterController>();
        if (!animator) animator = hero->animator;
    }
}

ui::Joystick* JoystickController::Stick() {
    // The counter starts at 0, so the first call searches at once. A failed search sets it to 30,
    // and the next one comes on the 30th call after that.
    if (!joystick && --lookupCountdown_ <= 0) {
        lookupCountdown_ = kLookupEveryFrames;
        if (GameObject* g = GameObject::Find(JoystickName)) joystick = g->GetComponent<ui::Joystick>();
    }
    return joystick.get();
}

bool JoystickController::BattleRunning() const {
    const ::GameManager* gm = GameManager.get();
    return gm && gm->isStarted && !gm->GameEnd;
}

void JoystickController::OnEnable() {
    // The handle check keeps a second enable from subscribing twice, which would run each press
    // twice; OnDisable empties the handles again.
    if (!fingerDownHandle_)
        fingerDownHandle_ = input::Input::fingerDown.Subscribe([this](const input::Finger& f) { OnFingerDown(f); });
    if (!fingerUpHandle_)
        fingerUpHandle_ = input::Input::fingerUp.Subscribe([this](const input::Finger& f) { OnFingerUp(f); });
}

void JoystickController::OnDisable() {
    isStop = true;
    targetBlend = 0;
    movePosition = math::Zero;
    // Cleared without sending a release: if a key is still held on re-enabling, the next Update
    // sees steering start anew and sends a fresh press.
    fingerlessSteering_ = false;
    input::Input::fingerDown.Unsubscribe(fingerDownHandle_);
    input::Input::fingerUp.Unsubscribe(fingerUpHandle_);
    fingerDownHandle_ = {};
    fingerUpHandle_ = {};
}

void JoystickController::OnFingerDown(const input::Finger& /*finger*/) {
    if (::Hero* hero = Hero.get()) {
        hero->isAttack = false;  // no throwing while steering
        if (GameObject* rig = hero->RotateRig.get()) rig->transform().SetLocalRotation(math::Identity);
    }
    if (GameManager && GameManager->GameEnd) return;
    if (Animator* a = animator.get()) a->SetBool("Crouch", false);
}

void JoystickController::OnFingerUp(const input::Finger& /*finger*/) {
    // Tested before anything else here, so a release after the battle's end cannot switch throwing
    // back on.
    if (GameManager && GameManager->GameEnd) return;
    if (Animator* a = animator.get()) a->SetBool("Crouch", true);
    isStop = true;
    targetBlend = 0;
    if (::Hero* hero = Hero.get()) hero->isAttack = true;  // the hero throws while the finger is off
}

void JoystickController::FollowFingerlessSteering(ui::Joystick* stick) {
    const bool steering = stick && stick->touched() && !stick->fingerOn();
    // A finger on the screen has sent (and will send) its own down and up.
    const bool fingerOnScreen = input::Input::fingerCount() > 0;
    // The flag remembers the last frame, so only changes send a call. If a finger lands on the
    // stick while a key is held, steering ends here, but no release is sent and the hero does not
    // start throwing mid-run.
    if (steering && !fingerlessSteering_) {
        fingerlessSteering_ = true;
        if (!fingerOnScreen) OnFingerDown(input::Finger{});
    } else if (!steering && fingerlessSteering_) {
        fingerlessSteering_ = false;
        if (!fingerOnScreen) OnFingerUp(input::Finger{});
    }
}

void JoystickController::Update() {
    if (!GameManager || !Hero || !CharacterController) ResolveReferences();
    ui::Joystick* stick = Stick();
    FollowFingerlessSteering(stick);

    Animator* anim = animator.get();
    if (!BattleRunning()) {
        if (anim) anim->SetFloat("Blend", 0);
        return;
    }
    ::Hero* hero = Hero.get();
    platform::CharacterController* controller = CharacterController.get();
    Transform* body = controller ? &controller->transform() : hero ? &hero->transform() : nullptr;
    if (!body) return;
    const float dt = GameTime().deltaTime();

    Velocity.y += Gravity * dt;
    const GameObject* probe = GroundCheckTrans.get();
    const Vector3 probeAt = probe ? probe->transform().position() : body->position();
    isGrounded = Physics::CheckSphere(probeAt, GroundDistance, GroundMask);
    // The ground counts as height 0: a falling body that touches it is put exactly there.
    if (isGrounded && Velocity.y < 0) {
        Vector3 p = body->position();
        p.y = 0;
        body->SetPosition(p);
        // On the ground the fall starts over: left to grow, a long battle's pull became a
        // sweep of many metres a frame and a step off the ground a drop in one frame.
        Velocity.y = Gravity * dt;
    }

    if (stick && stick->touched()) {
        isStop = false;
        movePosition = MoveDirection = Vector3{stick->Horizontal(), 0, stick->Vertical()};
        // Half deflection (0.5) gives a blend target of 3, full deflection 6.
        targetBlend = math::Magnitude(movePosition) * BlendPerDeflection;
    } else {
        MoveDirection = math::Zero;
    }

    // A zero direction has no heading, so the last one is kept and the hero goes on facing that
    // way after a release.
    if (math::SqrMagnitude(MoveDirection) > 0) TargetQuaternion = math::LookRotation(MoveDirection);
    // At the default RotationSpeed of 250 the clamped factor reaches 1 from 0.004 s per frame, so
    // the turn is finished within one frame.
    body->SetRotation(math::Slerp(body->rotation(), TargetQuaternion, math::Clamp01(dt * RotationSpeed)));

    currentBlend = math::Lerp(currentBlend, targetBlend, dt * Speed * 2);
    if (anim) anim->SetFloat("Blend", currentBlend);

    // Full deflection or a light touch: the hero runs at one speed, diagonals included.
    const Vector3 step = math::Normalized(MoveDirection) * (Speed + 1) * dt;
    // At Speed 10 and a 0.02 s frame the step is 0.22 long. The fall is a separate move, so it
    // also applies while isStop holds the hero in place.
    if (controller) {
        if (!isStop) controller->Move(step);
        controller->Move(Velocity * dt);
    } else if (!isStop) {
        // Without a controller nothing holds the hero up: it only slides over the plane.
        body->SetPosition(body->position() + step);
    }
}

// The weak reference is read only after the wait, so an object destroyed within that second is
// skipped.
Routine JoystickController::DespawnFootParticle(Ref<GameObject> go) {
    co_await Wait(1.0f);
    if (GameObject* g = go.get()) SimplePool::Despawn(g);
}
