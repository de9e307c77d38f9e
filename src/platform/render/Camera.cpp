/*
 * Converts points between world, viewport and screen space and picks the main camera from a
 * registry that cameras join when enabled and leave when disabled. World points go through the
 * view and projection matrices; the way back is computed directly from the field of view or
 * orthographic size and the camera's pose. Screen variants only scale by the pixel size around the
 * viewport ones.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Registry.h"
#include "platform/render/Texture.h"

namespace platform {

using Reg = render::Registry<Camera>;

Camera* Camera::main() {
    Camera* first = nullptr;
    for (auto* c : Reg::Items()) {
        if (!c->isActiveAndEnabled()) continue;
        // A tagged camera wins at once, while the first enabled one is only remembered in case no
        // tag turns up.
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Reg::Items();
}

int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width();
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height();
}
float Camera::aspect() const {
    // The casts avoid integer division: 720 by 1280 gives 0.5625, not 0.
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4 Camera::worldToCameraMatrix() const {
    // The camera's own pose without scale: view space is x right, y up, z forward.
    Matrix4 pose = math::TRS(transform().position(), transform().rotation(), math::One);
    return glm::inverse(pose);
}

Matrix4 Camera::projectionMatrix() const {
    float n = std::max(1e-4f, nearClipPlane);
    // Far is kept beyond near, since equal planes would divide by zero in the projection.
    float f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 v = math::MultiplyPoint(worldToCameraMatrix(), world);
    Vector4 clip = projectionMatrix() * Vector4(v, 1);
    // Behind the camera w is negative and x, y come out mirrored, as the
    // projection gives them; callers check z.
    float w = std::abs(clip.w) < 1e-7f ? (clip.w < 0 ? -1e-7f : 1e-7f) : clip.w;
    if (orthographic) w = 1;
    // Maps -1..1 to 0..1. With a 90 degree view and aspect 1, the view-space point (1, 0, 2) has w
    // 2, so x becomes 0.75; z stays the view distance.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
    float x = vp.x * 2 - 1, y = vp.y * 2 - 1;
    Vector3 local;
    if (orthographic) {
        local = {x * orthographicSize * aspect(), y * orthographicSize, vp.z};
    } else {
        // Half the view's height at distance 1. Undoing the example above, viewport x 0.75 becomes
        // 0.5, and 0.5 * 1 * 2 gives back 1.
        float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = {x * t * aspect() * vp.z, y * t * vp.z, vp.z};
    }
    return transform().position() + math::Rotate(transform().rotation(), local);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
    Vector3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    // Orthographic rays all run parallel to the view direction; perspective rays fan out from the
    // camera's position. Both start at the near plane.
    if (orthographic) return Ray(nearPoint, transform().forward());
    return Ray(nearPoint, nearPoint - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

void Camera::OnEnable() {
    Reg::Add(this);
}
void Camera::OnDisable() {
    Reg::Remove(this);
}

}  // namespace platform
