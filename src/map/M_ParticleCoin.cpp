/*
 * Shows a burst of coins over the menu by rendering a particle system through its own camera into
 * a texture on a canvas image. Setup sizes the texture and aims the camera at the stored targets;
 * Play then waits, restarts the particles, shows the image for ShownSeconds and closes again. Fog
 * is a global render setting that Play turns off and Close turns back on. The framing maths works
 * in the camera's own axes, projects each target's view edges onto one plane and backs the camera
 * off until the widest span fits.
 */
#include "map/M_ParticleCoin.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

M_ParticleCoin* M_ParticleCoin::I() {
    if (!II)
        if (GameObject* g = GameObject::Find("M_ParticleCoin")) II = g->GetComponent<M_ParticleCoin>();
    return II;
}

void M_ParticleCoin::Awake() {
    // A root object, so the menu's layout never moves or hides it.
    transform().SetParent(nullptr, true);
    II = this;
    Close();
}

void M_ParticleCoin::OnDestroy() {
    if (II == this) II = nullptr;
    // A burst cut short by a scene change must not leave the fog off.
    if (playing_ > 0) RenderSettings::fog = true;
}

void M_ParticleCoin::Start() {
    Setup();
}

void M_ParticleCoin::Play(int coinCount, float delay) {
    // Fog goes off at once, before the delay has run, and stays off until Close.
    RenderSettings::fog = false;
    StartRoutine(IPlay(coinCount, delay));
}

Routine M_ParticleCoin::IPlay(int coinCount, float delay) {
    // Counts a burst from the start of its delay, so OnDestroy also restores the fog for one still
    // waiting.
    ++playing_;
    co_await Wait(delay);
    if (ParticleSystem) {
        // EmissionRate keeps the rate within 10 to 300: 3 coins emit at 10 and 500 at 300.
        ParticleSystem->rateOverTime = static_cast<float>(EmissionRate(coinCount));
        ParticleSystem->Stop(true);
        ParticleSystem->Play();
    }
    if (Container) Container->SetActive(true);
    if (CanvasRawImage) CanvasRawImage->gameObject().SetActive(true);
    if (ParticleCamera) ParticleCamera->SetEnabled(true);
    co_await Wait(ShownSeconds);
    --playing_;
    Close();
}

void M_ParticleCoin::Close() {
    if (Container) Container->SetActive(false);
    // Its camera draws only while coins fly.
    if (ParticleCamera) ParticleCamera->SetEnabled(false);
    if (CanvasRawImage) CanvasRawImage->gameObject().SetActive(false);
    RenderSettings::fog = true;
}

// Only stores the targets, leaving out null ones. The camera moves at the next Setup, so call that
// after changing targets or Pitch once Start has run.
void M_ParticleCoin::SetTargets(const std::vector<GameObject*>& targets) {
    _targets.clear();
    for (GameObject* g : targets)
        if (g) _targets.emplace_back(g);
}

void M_ParticleCoin::SetTargets(const std::vector<GameObject*>& targets, float _pitch) {
    SetTargets(targets);
    Pitch = _pitch;
}

void M_ParticleCoin::Setup() {
    if (CanvasRawImage)
        if (auto* rt = CanvasRawImage->GetComponent<ui::RectTransform>()) {
            ui::Rect r = rt->rect();
            // The lower bound gives a usable texture even when the rect has no size yet; the upper
            // one caps its memory.
            const int w = std::clamp(static_cast<int>(r.width), 16, 2048);
            const int h = std::clamp(static_cast<int>(r.height), 16, 2048);
            if (!Rendertexture || Rendertexture->width() != w || Rendertexture->height() != h)
                Rendertexture = std::make_shared<RenderTexture>(w, h);
            CanvasRawImage->texture = Rendertexture;
        }
    if (ParticleCamera) {
        ParticleCamera->targetTexture = Rendertexture;
        std::vector<Vector3> points;
        for (const auto& t : _targets)
            if (t) points.push_back(t->transform().position());
        if (points.empty()) {
            // Nothing to frame: look straight at the burst from in front of the canvas.
            log::Warn("[coins] M_ParticleCoin has no targets: the coin flight is centred on the canvas");
            // The camera stands 10 units back from the centre against its view direction; with
            // zero angles that is centre.z - 10.
            Vector3 centre = Container ? Container->transform().position() : transform().position();
            const Quaternion rot = math::Euler(Pitch, Yaw, Roll);
            ParticleCamera->transform().SetPositionAndRotation(centre - math::Rotate(rot, Vector3(0, 0, 10)),
                                                               rot);
        } else {
            // The texture's shape decides what the image shows, so its ratio is preferred to the
            // camera's own.
            const float aspect = Rendertexture && Rendertexture->height() > 0
                                     ? static_cast<float>(Rendertexture->width()) / Rendertexture->height()
                                     : ParticleCamera->aspect();
            PositionAndRotation pr = TargetPositionAndRotation(points, ParticleCamera->fieldOfView, aspect);
            ParticleCamera->transform().SetPositionAndRotation(pr.Position, pr.Rotation);
        }
    }
    if (ParticleSystem) ParticleSystem->duration = Duration;
}

// Half the view's width at the plane is s, the depth from point to plane times the tangent of the
// half angle. A point at x = 2, z = 0 with the plane at 3 and a 45 degree half angle gives s = 3,
// so the hits are 5 and -1.
std::pair<float, float> M_ParticleCoin::TargetProjectionHits(const Vector3& target,
                                                             ProjectionEdgeHits alongAxis,
                                                             float projectionPlaneDistance,
                                                             float halfFovRad) {
    const float c = alongAxis == ProjectionEdgeHits::LEFT_RIGHT ? target.x : target.y;
    const float s = (projectionPlaneDistance - target.z) * std::tan(halfFovRad);
    return {c + s, c - s};
}

M_ParticleCoin::ProjectionHits M_ParticleCoin::ViewProjectionEdgeHits(
    const std::vector<Vector3>& targetsRotatedToCameraIdentity, ProjectionEdgeHits alongAxis,
    float projectionPlaneZ, float halfFovRad) {
    // Max comes first in the struct, so it starts at -INFINITY and the first point replaces both.
    // An empty list would return the infinities, which is why the caller leaves early.
    ProjectionHits hits{-INFINITY, INFINITY};
    for (const Vector3& p : targetsRotatedToCameraIdentity) {
        auto [a, b] = TargetProjectionHits(p, alongAxis, projectionPlaneZ, halfFovRad);
        hits.Max = std::max({hits.Max, a, b});
        hits.Min = std::min({hits.Min, a, b});
    }
    return hits;
}

// A span of 10 at a 45 degree half angle needs a distance of 5.
float M_ParticleCoin::RequiredCameraPerpedicularDistanceFromProjectionPlane(const ProjectionHits& hits,
                                                                            float halfFovRad) {
    return (hits.Max - hits.Min) * 0.5f / std::tan(halfFovRad);
}

M_ParticleCoin::PositionAndRotation M_ParticleCoin::TargetPositionAndRotation(
    const std::vector<Vector3>& targets, float fieldOfView, float aspect) const {
    // Degrees become radians and are halved. The field of view is vertical; the horizontal half
    // angle follows from the aspect through the tangents, so 30 degrees at 16:9 gives about 45.7.
    const float v = fieldOfView * 0.017453292f * 0.5f;
    const float h = std::atan(std::tan(v) * aspect);
    const Quaternion R = math::Euler(Pitch, Yaw, Roll);
    const Quaternion inv = math::Inverse(R);
    std::vector<Vector3> local;
    local.reserve(targets.size());
    float planeZ = -INFINITY;
    for (const Vector3& t : targets) {
        // Undoing the camera's rotation makes z the view depth, so the horizontal and vertical
        // fits can be solved separately.
        local.push_back(math::Rotate(inv, t));
        planeZ = std::max(planeZ, local.back().z);
    }
    if (local.empty()) return {Vector3(0), R};
    // Puts the plane beyond the farthest point, so that s is positive for every target.
    planeZ += 3;
    // Padding widens the span in world units on the plane; unequal sides also shift the centre.
    const ProjectionHits horizontal = ViewProjectionEdgeHits(local, ProjectionEdgeHits::LEFT_RIGHT, planeZ, h)
                                          .AddPadding(PaddingRight, PaddingLeft);
    const ProjectionHits vertical = ViewProjectionEdgeHits(local, ProjectionEdgeHits::TOP_BOTTOM, planeZ, v)
                                        .AddPadding(PaddingUp, PaddingDown);
    // The larger distance satisfies both axes. Points at x = -2 and 2, z = 0, with the plane at 3,
    // 45 degree half angles and no padding, span -5 to 5: d is 5 and the camera stands at z = -2,
    // where both points touch the view's edges.
    const float d = std::max(RequiredCameraPerpedicularDistanceFromProjectionPlane(vertical, v),
                             RequiredCameraPerpedicularDistanceFromProjectionPlane(horizontal, h));
    const Vector3 cameraPoint((horizontal.Min + horizontal.Max) / 2, (vertical.Min + vertical.Max) / 2,
                              planeZ - d);
    // The point was found in camera axes, so it is rotated back into world space.
    return {math::Rotate(R, cameraPoint), R};
}
