/*
 * Creates posed nodes, hangs mesh renderers on them, and searches or measures the finished tree.
 * Part is Node followed by Draw, and FindObject wraps Find; the counting and measuring methods
 * skip renderers that have no mesh.
 */
#include "content/models/ModelKit.h"

#include <algorithm>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

GameObject* ModelKit::Node(std::string name, Transform* parent, const Vector3& position, const Vector3& euler,
                           const Vector3& scale) {
    auto* g = GameObject::Create(std::move(name), parent);
    g->transform().SetLocalPosition(position);
    g->transform().SetLocalEulerAngles(euler);
    g->transform().SetLocalScale(scale);
    return g;
}

GameObject* ModelKit::Part(std::string name, Transform* parent, MeshPtr mesh,
                           std::vector<MaterialPtr> materials, const Vector3& position, const Vector3& euler,
                           const Vector3& scale) {
    auto* g = Node(std::move(name), parent, position, euler, scale);
    Draw(*g, std::move(mesh), std::move(materials));
    return g;
}

MeshRenderer* ModelKit::Draw(GameObject& g, MeshPtr mesh, std::vector<MaterialPtr> materials) {
    auto* r = g.AddComponent<MeshRenderer>();
    r->SetMesh(std::move(mesh));
    r->SetSharedMaterials(std::move(materials));
    return r;
}

// A child is tested before its subtree, and its whole subtree before the next sibling. A deep
// match under the first child therefore wins over a direct child further on, so names looked up
// this way should be unique below the root.
Transform* ModelKit::Find(const Transform& root, std::string_view name) {
    for (Transform* c : root.children()) {
        if (c->gameObject().name() == name) return c;
        if (Transform* f = Find(*c, name)) return f;
    }
    return nullptr;
}

GameObject* ModelKit::FindObject(const GameObject& root, std::string_view name) {
    Transform* t = Find(root.transform(), name);
    return t ? &t->gameObject() : nullptr;
}

int ModelKit::CountRenderers(const GameObject& root, bool activeOnly) {
    int n = 0;
    // The argument asks for inactive renderers too, hence the negation of activeOnly.
    for (auto* r : root.GetComponentsInChildren<MeshRenderer>(!activeOnly))
        if (r->mesh()) ++n;
    return n;
}

std::pair<Vector3, Vector3> ModelKit::Bounds(const GameObject& root) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starting from an inverted box lets the first vertex set both corners.
    Vector3 lo(inf), hi(-inf);
    bool any = false;
    for (auto* r : root.GetComponentsInChildren<MeshRenderer>(false)) {
        if (!r->mesh()) continue;
        const Matrix4& m = r->transform().localToWorldMatrix();
        // Each vertex is transformed, so the box fits rotated parts tightly, at a cost that grows
        // with the vertex count.
        for (const Vector3& v : r->mesh()->vertices) {
            Vector3 w = math::MultiplyPoint(m, v);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
            any = true;
        }
    }
    // Without a vertex the corners would still be infinite.
    if (!any) return {Vector3(0), Vector3(0)};
    return {lo, hi};
}
