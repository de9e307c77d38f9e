/*
 * Stores a sphere's radius, kept at zero or more, and calls ShapeChanged only when it really
 * changes.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

namespace platform {

void SphereCollider::SetRadius(float r) {
    r = std::max(0.0f, r);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

}  // namespace platform
