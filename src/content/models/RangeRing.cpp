/*
 * Draws a range as a ring of flat quads whose vertices are computed from the radius and line
 * width. Fill gives the component its own mesh, builds it once and attaches it for drawing; the
 * setters later rewrite that same mesh, so it must not be shared between rings.
 */
#include "content/models/RangeRing.h"

#include <algorithm>
#include <cmath>

#include "content/models/ModelKit.h"
#include "content/models/ModelMaterials.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

using namespace platform;

// Negative values become 0. Before Fill has supplied a mesh, the value is just stored.
void RangeRing::SetRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    Rebuild();
}

void RangeRing::SetWidth(float width) {
    width_ = std::max(0.0f, width);
    Rebuild();
}

// One flat quad per segment, facing up; the arrays keep their size, so this only
// overwrites positions.
void RangeRing::Rebuild() {
    if (!mesh_) return;
    Mesh& m = *mesh_;
    const size_t verts = static_cast<size_t>(kSegments) * 4;
    if (m.vertices.size() != verts) {
        m.vertices.assign(verts, Vector3(0));
        m.normals.assign(verts, math::Up);
        m.uv.assign(verts, Vector2(0));
        m.indices.clear();
        for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
            uint32_t b = s * 4;
            // Clockwise seen from above, like the engine's own shapes.
            m.indices.insert(m.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        }
    }
    // The line straddles the radius: 5 with width 0.14 gives 4.93 to 5.07. When the radius is
    // under half the width, inner stops at 0 and the ring becomes a disc.
    float inner = std::max(0.0f, radius_ - width_ * 0.5f), outer = radius_ + width_ * 0.5f;
    for (int s = 0; s < kSegments; ++s) {
        float a0 = 2 * math::Pi * static_cast<float>(s) / kSegments;
        float a1 = 2 * math::Pi * static_cast<float>(s + 1) / kSegments;
        Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        size_t b = static_cast<size_t>(s) * 4;
        m.vertices[b] = d0 * inner;
        m.vertices[b + 1] = d0 * outer;
        m.vertices[b + 2] = d1 * outer;
        m.vertices[b + 3] = d1 * inner;
    }
    // The bounds must follow the new positions, or they would still describe the old radius.
    m.RecalculateBounds();
    m.MarkChanged();
}

void RangeRing::Fill(GameObject& root, float radius, float width, const Color& color) {
    auto* ring = root.AddComponent<RangeRing>();
    ring->mesh_ = std::make_shared<Mesh>();
    ring->mesh_->name = "RangeRing";
    ring->radius_ = std::max(0.0f, radius);
    ring->width_ = std::max(0.0f, width);
    ring->Rebuild();
    auto mat = ModelMaterials::Own("RangeRing", color);
    mat->shader = ShaderKind::Unlit;
    ModelKit::Draw(root, ring->mesh_, {mat});
}

GameObject* RangeRing::Build(float radius, float width, const Color& color, Transform* parent) {
    auto* g = GameObject::Create("RangeRing", parent);
    // Lifts the ring clear of the ground plane; Fill leaves the height of its root to the caller.
    g->transform().SetLocalPosition({0, 0.04f, 0});
    Fill(*g, radius, width, color);
    return g;
}
