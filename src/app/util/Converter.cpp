/*
 * Converts between world, viewport, screen and canvas positions, with helpers for scale, angles,
 * audio fading and interface hits. The canvas conversions all end in ViewportToCanvasPosition, so
 * viewport (0, 0) maps to canvas (0, 0) in each. Where a main camera is needed and there is none,
 * the result is the zero vector.
 */
#include "app/util/Converter.h"

#include "app/tasks/AnvilCouroutine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

platform::Transform& Converter::TransformOf(GameObject* g) {
    return g->transform();
}

bool Converter::OnScreen(const Camera& camera, const Vector3& position) {
    Vector3 v = camera.WorldToViewportPoint(position);
    return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0;
}

void Converter::SetGlobalScale(Transform& transform, const Vector3& globalScale) {
    // With the local scale at one, lossyScale holds just what the parents contribute. Under a
    // parent scaled by 2, a wanted global 3 gives a local 1.5.
    transform.SetLocalScale(math::One);
    Vector3 s = transform.lossyScale();
    transform.SetLocalScale({globalScale.x / s.x, globalScale.y / s.y, globalScale.z / s.z});
}

Vector3 Converter::GetGloballocalScale(Transform& transform, const Vector3& globalScale) {
    // Same division as SetGlobalScale, but the result is only returned: the transform is left at
    // local scale one until the caller assigns it.
    transform.SetLocalScale(math::One);
    Vector3 s = transform.lossyScale();
    return {globalScale.x / s.x, globalScale.y / s.y, globalScale.z / s.z};
}

float Converter::CalculateAngle(const Transform& transform, const Vector3& nextPos) {
    return CalculateAngle(transform, nextPos, transform.forward());
}

float Converter::CalculateAngle(const Transform& transform, const Vector3& nextPos, const Vector3& forward) {
    return math::Angle(nextPos - transform.position(), forward);
}

Vector3 Converter::GetWorldPos(const Vector3& screenPos) {
    Camera* cam = Camera::main();
    if (!cam) return math::Zero;
    Ray ray = cam->ScreenPointToRay(screenPos);
    // A ray nearly parallel to the ground would make the division below blow up.
    if (std::fabs(ray.direction.y) < 1e-6f) return math::Zero;
    // Solves origin.y + t * direction.y = 0: from height 10 with direction.y at -0.5, t is 20.
    float t = -ray.origin.y / ray.direction.y;
    return ray.origin + ray.direction * t;
}

int Converter::AngleDir(const Vector3& fwd, const Vector3& targetDir, const Vector3& up) {
    // The sign tells on which side of fwd the target lies around up: fwd (0, 0, 1), target (1, 0,
    // 0) and up (0, 1, 0) give 1. Straight ahead or straight behind gives 0.
    float d = math::Dot(math::Cross(fwd, targetDir), up);
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

RoutineHandle Converter::AudioFadeOut(AudioSource& source, float fade) {
    // The Ref lets the routine notice a source destroyed in mid-fade. It goes in as a parameter,
    // not a capture, because the lambda object is gone while the routine still runs.
    Ref<AudioSource> ref(&source);
    return AnvilCouroutine::Instance().Coroutine([](Ref<AudioSource> src, float duration) -> Routine {
        float start = src ? src->volume : 0;
        for (float t = 0; src && t < duration; t += GameTime().deltaTime()) {
            // From volume 0.8 over 2 seconds, the volume is 0.4 after 1 second.
            src->volume = start * (1 - t / duration);
            co_await NextFrame();
        }
        // The loop stops short of zero volume, and for a fade of 0 it does not run at all, so
        // silence is set here.
        if (src) {
            src->volume = 0;
            src->Stop();
        }
    }(ref, fade));
}

Vector3 Converter::ViewportToCanvasPosition(const Vector2& canvasSize, const Vector3& v) {
    return {v.x * canvasSize.x, v.y * canvasSize.y, 0};
}

Vector3 Converter::ScreenToCanvasPosition(const Vector2& canvasSize, const Vector3& screen) {
    // Pixels become a 0 to 1 share of the screen first: x 960 on a 1920-wide screen is 0.5, half
    // the canvas width.
    Vector3 v{screen.x / Screen::width(), screen.y / Screen::height(), 0};
    return ViewportToCanvasPosition(canvasSize, v);
}

Vector3 Converter::WorldToCanvasPosition(const Vector2& canvasSize, const Camera* camera,
                                         const Vector3& world) {
    if (!camera) camera = Camera::main();
    if (!camera) return math::Zero;
    return ViewportToCanvasPosition(canvasSize, camera->WorldToViewportPoint(world));
}

bool Converter::IsTouchOverUIObject() {
    return ui::EventSystem::Get().IsPointerOverUi(input::Input::pointerPosition());
}

bool Converter::IsPointInsideOfRectTransform(const Vector2& point, const ui::RectTransform& rect) {
    return rect.screenRect().Contains(point);
}

void Converter::SetAlpha(ui::Image& image, float a) {
    image.color.a = a;
}
