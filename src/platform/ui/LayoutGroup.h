#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform::ui {

class RectTransform;

// Something that sets rectangles; the ui system runs every one, parents first,
// before events and before drawing (ForceLayout runs them at once).
struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void ApplyLayout() = 0;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Lays out active children in a row (horizontal) or a column, with padding and spacing.
// Children keep their own size unless the group controls it; fitToContent grows
// this rectangle along the main axis to hold them (a scroll view's content).
class LayoutGroup : public Component, public ILayoutController {
public:
    Padding padding;
    float spacing = 0;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    bool fitToContent = false;
    bool reverseArrangement = false;

    explicit LayoutGroup(bool horizontal) : horizontal_(horizontal) {}
    void ApplyLayout() override;

private:
    bool horizontal_;
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(true) {}
};
class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(false) {}
};

// Cells of one size, filled row by row from the upper left.
class GridLayoutGroup final : public Component, public ILayoutController {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Padding padding;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    bool fitToContent = false;  // grow the height to hold every row

    void ApplyLayout() override;
    int columns() const;
};

// Keeps the rectangle at an aspect ratio (width / height).
class AspectRatioFitter final : public Component, public ILayoutController {
public:
    enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    Mode aspectMode = Mode::FitInParent;
    float aspectRatio = 1;
    void ApplyLayout() override;
};

}  // namespace platform::ui
