#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class GameObject;
class Transform;
class Mesh;
class Material;
class MeshRenderer;
}  // namespace platform

// Small pieces every model builder uses: named nodes, mesh parts and the search
// for a named anchor anywhere below a model.
class ModelKit {
public:
    using GameObject = platform::GameObject;
    using Transform = platform::Transform;
    using Vector3 = platform::Vector3;
    using MeshPtr = std::shared_ptr<platform::Mesh>;
    using MaterialPtr = std::shared_ptr<platform::Material>;

    // An empty node below `parent` at a local pose (an anchor, a joint, a holder).
    static GameObject* Node(std::string name, Transform* parent, const Vector3& position = {0, 0, 0},
                            const Vector3& euler = {0, 0, 0}, const Vector3& scale = {1, 1, 1});
    // A node that draws `mesh` with one material per slot.
    static GameObject* Part(std::string name, Transform* parent, MeshPtr mesh,
                            std::vector<MaterialPtr> materials, const Vector3& position = {0, 0, 0},
                            const Vector3& euler = {0, 0, 0}, const Vector3& scale = {1, 1, 1});
    static platform::MeshRenderer* Draw(GameObject& g, MeshPtr mesh, std::vector<MaterialPtr> materials);

    // The first node called `name` below `root`, depth first, inactive ones too (root excluded).
    static Transform* Find(const Transform& root, std::string_view name);
    static GameObject* FindObject(const GameObject& root, std::string_view name);
    // How many nodes below `root` draw something (active or not).
    static int CountRenderers(const GameObject& root, bool activeOnly = false);
    // World-space box around every active renderer's mesh below `root`: {min, max}; both zero if none.
    static std::pair<Vector3, Vector3> Bounds(const GameObject& root);
};
