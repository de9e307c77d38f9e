#pragma once
#include <vector>

#include "platform/math/Math.h"

namespace platform {

// One piece of level geometry given to the navigation bake: a box or a triangle
// mesh, in its own space placed by `toWorld`. Walkable pieces are ground agents may
// stand on (up to the slope setting); obstacles are cut out of it.
struct NavMeshSource {
    enum class Kind { Walkable, Obstacle };

    Kind kind = Kind::Walkable;
    Matrix4 toWorld{1.0f};
    Vector3 center{0, 0, 0};  // box only
    Vector3 size{1, 1, 1};    // box only; ignored when `vertices` is set
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle

    static NavMeshSource Box(Kind kind, const Matrix4& toWorld, const Vector3& center, const Vector3& size) {
        NavMeshSource s;
        s.kind = kind;
        s.toWorld = toWorld;
        s.center = center;
        s.size = size;
        return s;
    }
    static NavMeshSource Mesh(Kind kind, const Matrix4& toWorld, std::vector<Vector3> vertices,
                              std::vector<int> indices) {
        NavMeshSource s;
        s.kind = kind;
        s.toWorld = toWorld;
        s.vertices = std::move(vertices);
        s.indices = std::move(indices);
        return s;
    }
};

}  // namespace platform
