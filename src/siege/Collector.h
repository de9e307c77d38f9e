#pragma once
#include "platform/core/Component.h"

class Actor;

// The fighter's brick pick-up trigger: hands touched bricks to Actor::Collect.
class Collector : public platform::Component {
public:
    platform::Ref<::Actor> Actor;
    void OnTriggerEnter(platform::Collider& other) override;
};
