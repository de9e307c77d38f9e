#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class NavMesh;

enum class NavMeshObstacleShape { Cylinder, Box };

// Carves its shape (widened by the agent radius) out of the navigation mesh while
// enabled; switching it on or off, or moving it, re-carves the touched tiles.
class NavMeshObstacle final : public Component {
public:
    ~NavMeshObstacle() override;

    NavMeshObstacleShape shape() const { return shape_; }
    void SetShape(NavMeshObstacleShape s);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return size_; }  // box
    void SetSize(const Vector3& s);
    float radius() const { return radius_; }  // cylinder
    void SetRadius(float r);
    float height() const { return height_; }  // cylinder
    void SetHeight(float h);
    // Moves shorter than this do not re-carve.
    float carvingMoveThreshold = 0.1f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;
    void Changed();
    NavMeshObstacleShape shape_ = NavMeshObstacleShape::Cylinder;
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    unsigned int ref_ = 0;  // tile cache obstacle
    bool dirty_ = true;
    Vector3 carvedAt_{0, 0, 0};
    NavMesh* nav_ = nullptr;
};

}  // namespace platform
