#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Reachability.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace platform {
class Camera;
class AudioSource;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace platform

// Geometry and screen conversions.
class Converter {
public:
    // In front of the camera and strictly inside its viewport.
    static bool OnScreen(const platform::Camera& camera, const platform::Vector3& position);
    static void SetGlobalScale(platform::Transform& transform, const platform::Vector3& globalScale);
    static platform::Vector3 GetGloballocalScale(platform::Transform& transform,
                                                 const platform::Vector3& globalScale);
    static float CalculateAngle(const platform::Transform& transform, const platform::Vector3& nextPos);
    static float CalculateAngle(const platform::Transform& transform, const platform::Vector3& nextPos,
                                const platform::Vector3& forward);

    // Sorts by distance from the reference and returns the nearest, or null for an empty list.
    template <class T>
    static platform::Transform* SortListToClosestDistance(std::vector<T*>& list,
                                                          const platform::Vector3& reference) {
        std::stable_sort(list.begin(), list.end(), [&](T* a, T* b) {
            return platform::math::SqrMagnitude(PositionOf(a) - reference) <
                   platform::math::SqrMagnitude(PositionOf(b) - reference);
        });
        return list.empty() ? nullptr : &TransformOf(list.front());
    }
    // Ray hits are sorted by their hit point; the nearest hit's transform is returned.
    template <class Hit>
        requires requires(const Hit& h) {
            h.point;
            h.transform;
        }
    static platform::Transform* SortListToClosestDistance(std::vector<Hit>& hits,
                                                          const platform::Vector3& reference) {
        std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
            return platform::math::SqrMagnitude(a.point - reference) <
                   platform::math::SqrMagnitude(b.point - reference);
        });
        return hits.empty() ? nullptr : hits.front().transform;
    }
    template <class T>
    static platform::Transform* SortListToClosestAngle(std::vector<T*>& list,
                                                       const platform::Transform& reference) {
        std::stable_sort(list.begin(), list.end(), [&](T* a, T* b) {
            return CalculateAngle(reference, PositionOf(a)) < CalculateAngle(reference, PositionOf(b));
        });
        return list.empty() ? nullptr : &TransformOf(list.front());
    }

    // A uniform pick, or none when empty. Both forms draw from the engine's seeded
    // generator (never reseeded from the clock), so a seed replays the same picks.
    template <class T>
    static std::optional<T> RandomElement(const std::vector<T>& list) {
        return PickFrom(list.data(), list.size());
    }
    template <class T, std::size_t N>
    static std::optional<T> RandomElement(const std::array<T, N>& array) {
        return PickFrom(array.data(), N);
    }
    template <class T, std::size_t N>
    static std::optional<T> RandomElement(const T (&array)[N]) {
        return PickFrom(&array[0], N);
    }

    // Where the main camera's ray through a screen point meets the ground plane y = 0.
    static platform::Vector3 GetWorldPos(const platform::Vector3& screenPos);
    static int AngleDir(const platform::Vector3& fwd, const platform::Vector3& targetDir,
                        const platform::Vector3& up);
    // Fades the source out over `fade` seconds of game time, then stops it.
    static platform::RoutineHandle AudioFadeOut(platform::AudioSource& source, float fade);
    // Canvas position of a viewport point: viewport (x, y) times the canvas size.
    static platform::Vector3 ViewportToCanvasPosition(const platform::Vector2& canvasSize,
                                                      const platform::Vector3& v);
    static platform::Vector3 ScreenToCanvasPosition(const platform::Vector2& canvasSize,
                                                    const platform::Vector3& screen);
    // A null camera means the main camera.
    static platform::Vector3 WorldToCanvasPosition(const platform::Vector2& canvasSize,
                                                   const platform::Camera* camera,
                                                   const platform::Vector3& world);
    // An interface element is under the pointer.
    static bool IsTouchOverUIObject();
    // Inside the rectangle's screen area (points in screen pixels).
    static bool IsPointInsideOfRectTransform(const platform::Vector2& point,
                                             const platform::ui::RectTransform& rect);
    static void SetAlpha(platform::ui::Image& image, float a);
    // Any network the engine can see (not a check that a given server answers).
    static bool HasInternetConnection() {
        return platform::InternetReachability() != platform::NetworkReachability::NotReachable;
    }
    // Only phones and tablets can be tablets; a desktop build never is.
    static bool IsTablet() { return false; }

private:
    template <class T>
    static std::optional<T> PickFrom(const T* items, std::size_t count) {
        if (count == 0) return std::nullopt;
        return items[platform::Random::Get().Range(0, static_cast<int>(count) - 1)];
    }
    static platform::Transform& TransformOf(platform::Transform* t) { return *t; }
    static platform::Transform& TransformOf(platform::Component* c) { return c->transform(); }
    static platform::Transform& TransformOf(platform::GameObject* g);
    template <class T>
    static platform::Vector3 PositionOf(T* x) {
        return TransformOf(x).position();
    }
};
