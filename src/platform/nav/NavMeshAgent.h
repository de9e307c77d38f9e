#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class NavMesh;

// Walks its object over the navigation mesh toward a destination, steering around
// other agents. The crowd moves it once a frame after Update; moving the transform by
// hand places the agent there.
class NavMeshAgent final : public Component {
public:
    ~NavMeshAgent() override;

    float speed() const { return speed_; }
    void SetSpeed(float s);
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float a);
    float angularSpeed() const { return angularSpeed_; }  // degrees per second
    void SetAngularSpeed(float a) { angularSpeed_ = a; }
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float d) { stoppingDistance_ = d < 0 ? 0 : d; }
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    bool updateRotation = true;

    // False when the target is off the mesh, no complete path leads there, or the
    // agent is not on the mesh.
    bool SetDestination(const Vector3& target);
    const Vector3& destination() const { return destination_; }
    bool hasPath() const { return hasTarget_; }
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    void ResetPath();
    bool Warp(const Vector3& position);
    // Along the path; 0 without one.
    float remainingDistance() const;
    Vector3 velocity() const;
    bool isOnNavMesh() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;
    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vector3 destination_{0, 0, 0};
    bool hasTarget_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    int index_ = -1;  // crowd slot
    uint32_t version_ = ~0u;
    NavMesh* nav_ = nullptr;
};

}  // namespace platform
