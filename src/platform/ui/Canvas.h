#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform::ui {

// A screen-space surface. A root canvas (no parent rectangle) covers the screen
// and scales its reference resolution to it, blending between matching the
// width (0) and the height (1) on a log scale. A nested canvas with
// overrideSorting draws and hit-tests in its own sorting order.
class Canvas final : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;

    bool isRootCanvas() const;
    // Canvas units to screen pixels (the root canvas's factor for nested ones).
    float scaleFactor() const;
    // The canvas rectangle size in canvas units.
    Vector2 size() const;
    // Sorting order that applies to this canvas's content.
    int effectiveSortingOrder() const;

    // Canvases that are active and enabled, in the order they came alive: layout, drawing
    // and hit tests start here instead of searching every object each frame. Copies `live`
    // into `out` (cleared first; reuse it so nothing is allocated per frame).
    static void CollectLive(std::vector<Canvas*>& out);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<Ref<Canvas>> live_;
};

}  // namespace platform::ui
