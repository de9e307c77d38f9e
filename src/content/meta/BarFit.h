#pragma once
#include "platform/core/Component.h"

// The menu's bottom bar holds its tabs in a row laid out for a phone's width; on a narrower
// screen (a tall phone) the outer tabs would run off the sides, so there the row is drawn
// smaller until it fits. On the row's rectangle (centre anchor and pivot).
class BarFit : public platform::Component {
public:
    float width = 1080;  // the row's width in canvas units where it is drawn at full size

    // The row's scale under a parent `parentWidth` canvas units wide.
    float ScaleFor(float parentWidth) const;

protected:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
};
