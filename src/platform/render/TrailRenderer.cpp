#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Registry.h"

namespace platform {

void TrailRenderer::OnEnable() {
    render::Registry<TrailRenderer>::Add(this);
}
void TrailRenderer::OnDisable() {
    render::Registry<TrailRenderer>::Remove(this);
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    double now = GameTime().timeAsDouble();
    auto alive =
        std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return !(now - p.time > time); });
    points_.erase(points_.begin(), alive);
    if (!emitting) return;
    Vector3 p = transform().position();
    // The newest point follows the object; a new one is kept once it is far enough away.
    if (points_.size() >= 2 && math::Distance(points_[points_.size() - 2].position, p) < minVertexDistance) {
        points_.back() = {p, now};
    } else {
        points_.push_back({p, now});
    }
}

}  // namespace platform
