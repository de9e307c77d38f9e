#pragma once
#include "platform/core/Component.h"

namespace platform {
class WorldText;
}

// A world text whose size follows its object's scale, so the near-miss pop-up can be
// scaled like any other object (world texts keep their pixel size otherwise).
class NearMissPopUp : public platform::Component {
public:
    platform::Ref<platform::WorldText> text;  // on this object when unset
    float baseSize = 0;                       // the text's size at scale 1; taken from it when 0

protected:
    void Awake() override;
    void LateUpdate() override;
};
