#pragma once
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {

class Camera;

// An arrow at the screen's edge pointing at a target that is off screen (or
// behind the camera). Its placement is computed in LateUpdate, headless too.
// Arrows of targets in about the same direction would sit on one spot, so the
// showing ones are spread along the edge until they no longer overlap; each
// keeps the angle towards its own target.
class OffscreenMarker : public Component {
public:
    Ref<GameObject> target;
    Vector3 targetOffset{0, 1, 0};
    Ref<Camera> camera;  // empty: the main camera
    Color color{1, 0.85f, 0.2f, 1};
    float margin = 0.06f;  // share of the viewport kept free at the edges
    float sizePixels = 34.0f;

    // Markers spread together at most; beyond these the rest keep their own spot.
    static constexpr int MaxSpread = 32;
    // Centre-to-centre distance along the edge between spread arrows, in arrow sizes.
    static constexpr float Spacing = 1.15f;

    // Results of the last LateUpdate.
    bool showing() const { return showing_; }
    Vector2 viewportPosition() const { return position_; }  // where the arrow sits
    Vector2 edgePosition() const { return edge_; }          // where it would sit alone
    float angleDegrees() const { return angle_; }           // 0 points right, 90 up

    // Screen areas the arrows keep out of (the HUD over the battle), in viewport
    // coordinates with y up; an arrow that would sit in one slides along the edge until
    // it is clear. At most MaxKeepOut, the rest ignored. An empty list clears them.
    struct Area {
        Vector2 min, max;
    };
    static constexpr int MaxKeepOut = 8;
    static void KeepOutOf(std::span<const Area> areas);
    // Places the marker for a viewport point of the target (z < 0: behind), on a screen
    // `width` x `height` pixels (for the keep-out areas; 0: ignore them).
    void Place(const Vector3& targetViewport, float width = 0, float height = 0);

    // Moves apart the showing markers that would overlap along the edge of a screen
    // `width` x `height` pixels. Works from each one's edge position, so it may run again
    // after any of them moves.
    static void Spread(std::span<OffscreenMarker* const> markers, float width, float height);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool showing_ = false;
    Vector2 edge_{0.5f, 0.5f};
    Vector2 position_{0.5f, 0.5f};
    float angle_ = 0;
};

}  // namespace platform
