#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

class Canvas;

enum class Edge { Left, Right, Top, Bottom };

// The interface's layout box, next to the object's Transform. Its rectangle is
// computed from the parent's rectangle on demand, so it is always current.
// Units are canvas units (the reference resolution); the object's localScale
// scales the box around its pivot. Rotation is not applied to rectangles.
class RectTransform final : public Component {
public:
    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void SetPivot(Vector2 v) { pivot_ = v; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

    // Corner offsets from the anchors (lower left, upper right).
    Vector2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    Vector2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2(1, 1) - pivot_); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Stretch over the parent with insets from each edge.
    void SetInsets(float left, float right, float top, float bottom);
    void Stretch() { SetInsets(0, 0, 0, 0); }
    float left() const { return offsetMin().x; }
    float bottom() const { return offsetMin().y; }
    float right() const { return -offsetMax().x; }
    float top() const { return -offsetMax().y; }
    void SetLeft(float v) { SetOffsetMin({v, offsetMin().y}); }
    void SetBottom(float v) { SetOffsetMin({offsetMin().x, v}); }
    void SetRight(float v) { SetOffsetMax({-v, offsetMax().y}); }
    void SetTop(float v) { SetOffsetMax({offsetMax().x, -v}); }
    // Size along one axis (0 = x, 1 = y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    void SetSize(Vector2 size) {
        SetSizeWithCurrentAnchors(0, size.x);
        SetSizeWithCurrentAnchors(1, size.y);
    }
    // Anchors on one parent edge, `inset` from it, `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Own rectangle relative to the pivot, in own units.
    Rect rect() const;
    // Parent's rectangle size (the canvas size for a root).
    Vector2 parentSize() const;
    // Rectangle in root-canvas units, origin at the canvas's bottom left, scale applied.
    Rect canvasRect() const;
    // Rectangle in screen pixels, bottom-left origin.
    Rect screenRect() const;
    // Accumulated localScale (x, y) from the canvas down to this object.
    Vector2 lossyScale2D() const;
    // A screen point in this rectangle's own units, relative to its pivot.
    Vector2 ScreenToLocal(Vector2 screen) const;

    RectTransform* parentRect() const;
    Canvas* rootCanvas() const;
    // Root-canvas units to screen pixels.
    float canvasScale() const;

private:
    struct Frame {
        Vector2 pivotPos;  // root-canvas units
        Vector2 scale;     // accumulated scale
        Vector2 size;      // own units
    };
    Frame ComputeFrame() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace platform::ui
