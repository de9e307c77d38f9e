#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

// A ribbon behind a moving object, facing the camera, fading from start to end colour.
class TrailRenderer : public Component {
public:
    struct Point {
        Vector3 position;
        double time;
    };
    float time = 0.5f;  // seconds a point lives
    float startWidth = 0.3f, endWidth = 0.0f;
    Color startColor{1, 1, 1, 0.8f}, endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear() { points_.clear(); }
    // Oldest first.
    const std::vector<Point>& points() const { return points_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // A vector rather than a deque: a few dozen points, and it keeps its capacity
    // where a deque would take a new block every few points.
    std::vector<Point> points_;
};

}  // namespace platform
