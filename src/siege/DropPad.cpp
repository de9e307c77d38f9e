/*
 * Fits a ground disc to a castle's drop sphere. Each LateUpdate cuts the sphere at the pad's own
 * height, scales the pad to that circle and takes over the ring's colour with a fixed alpha.
 */
#include "siege/DropPad.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "siege/CircleShape.h"
#include "siege/Castle.h"

using namespace platform;

float DropPad::GroundRadius(const Castle& c, float groundY) {
    const SphereCollider* drop = c.Dropcollider.get();
    if (!drop) return 0;
    const Transform& t = drop->transform();
    const float r = drop->radius() * t.lossyScale().x;
    const float dy = t.position().y - groundY;
    // Pythagoras on the cut: radius 5 with the centre 3 above the ground gives 4. A sphere that
    // does not reach the ground gives 0.
    return r > std::abs(dy) ? std::sqrt(r * r - dy * dy) : 0.f;
}

void DropPad::Start() {
    // Its colour follows the owner's ring: the copy that takes it is made now.
    if (MeshRenderer* m = renderer.get()) m->PrepareMaterialCopy(0);
}

void DropPad::LateUpdate() {
    Castle* c = castle.get();
    if (!c) return;
    Transform& t = transform();
    const float r = GroundRadius(*c, t.position().y);
    const Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : math::One;
    // Dividing cancels the parent's scale, and the floor avoids a division by zero.
    t.SetLocalScale({r / std::max(parentScale.x, 1e-4f), 1, r / std::max(parentScale.z, 1e-4f)});
    MeshRenderer* m = renderer.get();
    CircleShape* ring = c->visualSpriteShape2.get();
    if (!m || !ring) return;
    Color col = ring->Color;
    col.a = Alpha;
    if (!(m->sharedMaterials().empty()) && m->MaterialForSlot(0)->color() == col) return;
    m->material().SetColor(col);
}
