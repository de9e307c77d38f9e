#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class PhysicsWorld;
namespace detail {
struct BodyProxy;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A body moved by the simulation (dynamic) or by its transform (kinematic). It gathers
// the solid colliders on its object and its children (down to another body) into one
// shape, and writes its pose back to the transform after each step. Its origin is the
// object's position, which serves as the centre of mass.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    // Unity-style drags: the fraction of speed lost per second, roughly.
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool k);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);
    // Swept collision for fast bodies (thrown bricks).
    bool continuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool c);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    Vector3 position() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `position`, fading linearly to nothing at `radius`. A positive
    // `upwardsModifier` moves the centre of the push that far down, which lifts the body.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    bool continuous_ = false;
    PhysicsWorld* world_ = nullptr;
    detail::BodyProxy* proxy_ = nullptr;
};

}  // namespace platform
