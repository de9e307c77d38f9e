/*
 * Registers the obstacle with the NavMesh system while enabled and holds its shape settings. The
 * setters do not touch the mesh: they store the value, with negative sizes raised to zero, and set
 * dirty_ through Changed, which NavMesh can read as a friend.
 */
#include "platform/nav/NavMeshObstacle.h"

#include <algorithm>

#include "platform/nav/NavMesh.h"

namespace platform {

NavMeshObstacle::~NavMeshObstacle() {
    if (nav_) nav_->RemoveObstacle(*this);
}

void NavMeshObstacle::OnEnable() {
    nav_ = &NavMesh::Get();
    nav_->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (nav_) nav_->RemoveObstacle(*this);
}

void NavMeshObstacle::Changed() {
    dirty_ = true;
}

void NavMeshObstacle::SetShape(NavMeshObstacleShape s) {
    shape_ = s;
    Changed();
}
void NavMeshObstacle::SetCenter(const Vector3& c) {
    center_ = c;
    Changed();
}
void NavMeshObstacle::SetSize(const Vector3& s) {
    size_ = glm::max(s, Vector3(0));
    Changed();
}
void NavMeshObstacle::SetRadius(float r) {
    radius_ = std::max(0.0f, r);
    Changed();
}
void NavMeshObstacle::SetHeight(float h) {
    height_ = std::max(0.0f, h);
    Changed();
}

}  // namespace platform
