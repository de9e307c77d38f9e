#pragma once
#include "platform/core/Component.h"

namespace platform {
class Rigidbody;
}

// A breakable prop that falls apart on a hard hit or at speed.
class BoxBreakable : public platform::Component {
public:
    static constexpr float ImpulseThreshold = 5;
    static constexpr float SpeedThreshold = 10;

    platform::Ref<platform::Rigidbody> rb;

    void Dismember();
    void OnCollisionEnter(const platform::Collision& collision) override;

protected:
    void Update() override;
};
