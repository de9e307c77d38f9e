/*
 * Projects the target into the viewport after the frame's updates and, when it falls outside, puts
 * an arrow on a rectangle set in from the edges.
 */
#include "platform/render/OffscreenMarker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Registry.h"

namespace platform {

void OffscreenMarker::OnEnable() {
    render::Registry<OffscreenMarker>::Add(this);
}
void OffscreenMarker::OnDisable() {
    render::Registry<OffscreenMarker>::Remove(this);
    showing_ = false;
}

void OffscreenMarker::Place(const Vector3& vp) {
    // Points with z at or below 0 count as outside even when x and y are within range.
    bool inside = vp.z > 0 && vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1;
    if (inside) {
        showing_ = false;
        return;
    }
    Vector2 d(vp.x - 0.5f, vp.y - 0.5f);
    if (vp.z <= 0) d = -d;                    // the projection mirrors points behind the camera
    // This also keeps the division below away from zero.
    if (glm::length(d) < 1e-5f) d = {0, -1};  // straight behind: point down
    float half = 0.5f - margin;
    // Scale the direction until it meets the inner edge rectangle.
    float s = half / std::max(std::abs(d.x), std::abs(d.y));
    // With margin 0.06, a target at (1.5, 0.5) in front gives d = (1, 0) and s = 0.44, so the
    // arrow sits at (0.94, 0.5) with angle 0.
    position_ = Vector2(0.5f) + d * s;
    angle_ = std::atan2(d.y, d.x) * math::Rad2Deg;
    showing_ = true;
}

void OffscreenMarker::LateUpdate() {
    GameObject* t = target.get();
    Camera* cam = camera ? camera.get() : Camera::main();
    if (!t || !t->activeInHierarchy() || !cam) {
        showing_ = false;
        return;
    }
    Place(cam->WorldToViewportPoint(t->transform().position() + targetOffset));
}

}  // namespace platform
