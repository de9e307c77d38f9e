/*
 * Draws a flat ring as a generated mesh whose line keeps the same world width while the ring grows
 * or shrinks. Direct and tweened radius changes both end in the one-argument SetLocalScale, which
 * scales the transform, derives the line width for the unit ring and has RebuildLine overwrite the
 * vertex positions. The tween works through callbacks that capture this, so OnDestroy has to kill
 * it.
 */
#include "siege/CircleShape.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void CircleShape::Awake() {
    FillReferences();
}

void CircleShape::Start() {
    if (auto* r = spriteShapeRenderer.get()) r->material().SetColor(Color);
    // The ring the scene set is drawn at the radius it was given.
    SetLocalScale(Radius);
}

void CircleShape::OnDestroy() {
    radiusTween_.Kill();
}

void CircleShape::FillReferences() {
    if (!spriteShapeController) spriteShapeController = GetComponent<MeshRenderer>();
    if (!spriteShapeRenderer) spriteShapeRenderer = spriteShapeController.get();
}

void CircleShape::SetColor(const platform::Color& c) {
    Color = c;
    if (auto* r = spriteShapeRenderer.get()) r->material().SetColor(c);
}

void CircleShape::SetLocalScale(float radius) {
    Radius = radius;
    // The scale multiplies the line too, hence the division below: OutlineSize 0.1 at radius 5
    // gives 0.02 in ring units, which is 0.1 again once scaled.
    transform().SetLocalScale(Vector3(radius));
    // A zero ring draws nothing; its line is kept as it was.
    lineWidth_ = radius > math::Epsilon ? OutlineSize / radius : lineWidth_;
    RebuildLine();
}

void CircleShape::SetLocalScale(float radius, float duration, Ease easeType) {
    // Two running tweens would both write Radius, so the old one goes first; the new one reads its
    // start from the current Radius.
    radiusTween_.Kill();
    radiusTween_ = Tweens::Value<float>([this] { return Radius; }, [this](float v) { SetLocalScale(v); }, radius,
                                        duration)
                       .SetEase(easeType)
                       .SetTarget(this);
}

// A unit ring in the xz plane, one flat quad per segment; the arrays keep their size,
// so a new width only overwrites positions.
void CircleShape::RebuildLine() {
    FillReferences();
    MeshRenderer* r = spriteShapeController.get();
    if (!r) return;
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "CircleShape";
        const size_t verts = static_cast<size_t>(Segments) * 4;
        mesh_->vertices.assign(verts, Vector3(0));
        mesh_->normals.assign(verts, math::Up);
        mesh_->uv.assign(verts, Vector2(0));
        for (uint32_t s = 0; s < static_cast<uint32_t>(Segments); ++s) {
            uint32_t b = s * 4;
            // Both triangles of a quad are wound to face up, matching the normals.
            mesh_->indices.insert(mesh_->indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        }
    }
    if (r->mesh() != mesh_) r->SetMesh(mesh_);
    // Half the line lies on each side of radius 1, so a width of 0.02 spans 0.99 to 1.01. The
    // clamp keeps a very thick line from crossing the centre.
    float inner = std::max(0.0f, 1 - lineWidth_ * 0.5f), outer = 1 + lineWidth_ * 0.5f;
    for (int s = 0; s < Segments; ++s) {
        float a0 = 2 * math::Pi * static_cast<float>(s) / Segments;
        float a1 = 2 * math::Pi * static_cast<float>(s + 1) / Segments;
        Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        size_t b = static_cast<size_t>(s) * 4;
        mesh_->vertices[b] = d0 * inner;
        mesh_->vertices[b + 1] = d0 * outer;
        mesh_->vertices[b + 2] = d1 * outer;
        mesh_->vertices[b + 3] = d1 * inner;
    }
    mesh_->RecalculateBounds();
    mesh_->MarkChanged();
}
