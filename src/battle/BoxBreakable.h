#pragma once
#include <memory>
#include <vector>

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

    ~BoxBreakable() override;

    void Dismember();
    void OnCollisionEnter(const platform::Collision& collision) override;

protected:
    void Start() override;
    void Update() override;

private:
    // The parts' bodies, made at the start: a prop breaking in play takes no block.
    std::vector<std::unique_ptr<platform::Rigidbody>> spareBodies_;
};
