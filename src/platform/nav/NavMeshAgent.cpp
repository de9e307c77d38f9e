/*
 * Forwards an agent's settings and path commands to the NavMesh system it registers with in
 * OnEnable. The pointer nav_ is set there and stays set after OnDisable, so the setters and
 * queries test it; before the first enable they just store the value or return a neutral result.
 * SetDestination and Warp also need the component to be active and enabled.
 */
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"

namespace platform {

NavMeshAgent::~NavMeshAgent() {
    if (nav_) nav_->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() {
    nav_ = &NavMesh::Get();
    nav_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (nav_) nav_->RemoveAgent(*this);
}

void NavMeshAgent::SetSpeed(float s) {
    speed_ = std::max(0.0f, s);
    if (nav_) nav_->AgentChanged(*this);
}

void NavMeshAgent::SetAcceleration(float a) {
    acceleration_ = std::max(0.0f, a);
    if (nav_) nav_->AgentChanged(*this);
}

void NavMeshAgent::SetRadius(float r) {
    radius_ = std::max(0.01f, r);
    if (nav_) nav_->AgentChanged(*this);
}

void NavMeshAgent::SetHeight(float h) {
    height_ = std::max(0.01f, h);
    if (nav_) nav_->AgentChanged(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    return nav_ && isActiveAndEnabled() && nav_->SetAgentDestination(*this, target);
}

void NavMeshAgent::SetStopped(bool stopped) {
    // Repeating the current state returns early, so the navigation system hears about real changes
    // alone. Before the first enable the flag is just stored.
    if (stopped == stopped_) return;
    stopped_ = stopped;
    if (nav_) nav_->SetAgentStopped(*this, stopped);
}

void NavMeshAgent::ResetPath() {
    if (nav_)
        nav_->ResetAgentPath(*this);
    else
        hasTarget_ = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    return nav_ && isActiveAndEnabled() && nav_->WarpAgent(*this, position);
}

float NavMeshAgent::remainingDistance() const {
    return nav_ ? nav_->AgentRemainingDistance(*this) : 0.0f;
}

Vector3 NavMeshAgent::velocity() const {
    return nav_ ? nav_->AgentVelocity(*this) : Vector3(0);
}

bool NavMeshAgent::isOnNavMesh() const {
    return nav_ && nav_->AgentOnMesh(*this);
}

}  // namespace platform
