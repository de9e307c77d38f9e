#pragma once
#include "platform/core/Component.h"
#include "platform/nav/NavMeshSource.h"

namespace platform {

// Marks its object's box (in the object's space, like a box collider) as walkable
// ground or as a static obstacle for NavMesh::BakeFromScene.
class NavMeshModifier final : public Component {
public:
    NavMeshSource::Kind kind = NavMeshSource::Kind::Walkable;
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    NavMeshSource ToSource() const;
};

}  // namespace platform
