#pragma once
#include <deque>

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
    const std::deque<Point>& points() const { return points_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    std::deque<Point> points_;
};

}  // namespace platform
